#pragma once

#include "app/neighbours/IVLScrollToTop.h"

// The families tab screen (tab 1), as the shell uses it.
class IVLFamilyViewController : public virtual IVLScrollToTop {};
