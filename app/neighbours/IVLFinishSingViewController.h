#pragma once

#include "app/neighbours/IVLCloseView.h"

// The finish screen of a take; closeView ends its review playback before an
// older instance is dropped.
class IVLFinishSingViewController : public virtual IVLCloseView {};
