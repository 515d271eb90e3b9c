#pragma once

#include "app/neighbours/IVLScrollToTop.h"

// The square tab screen (tab 0), as the shell uses it.
class IVLSquareViewController : public virtual IVLScrollToTop {};
