#pragma once

// A saver of the current take.
class CMediaSaveInterface {
public:
    virtual ~CMediaSaveInterface() = default;
    // Starts saving in the background and returns at once; progress and the
    // result arrive as save messages (type 7).
    virtual bool Save() = 0;
};
