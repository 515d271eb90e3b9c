#pragma once

#include "ModelStandInFixture.h"

// The family requests against the stand-in's own family routes and state.
class FamilyStandInFixture : public ModelStandInFixture {
protected:
    VLHTTPFamilyModel& model() { return VLHTTPFactory::defaultFamilyModel(); }
};
