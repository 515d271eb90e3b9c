#pragma once

#include "app/neighbours/IVLScrollToTop.h"

// The ranks-and-matches tab screen (tab 4), as the shell uses it.
class IVLPKViewController : public virtual IVLScrollToTop {};
