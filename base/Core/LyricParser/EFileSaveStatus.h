#pragma once

// The result of saving a take, carried by the saver's finish message. It lives
// in the global namespace: receivers print its run-time type name.
enum EFileSaveStatus {
    kFileSaveSuccess = 0,
    kFileSaveFailed = 1,
};
