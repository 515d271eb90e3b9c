#pragma once

#include "app/neighbours/IVLCloseView.h"

// The sing screen, made for a song (none means free singing); closeView ends
// its recording before an older instance is dropped.
class IVLSingViewController : public virtual IVLCloseView {};
