#pragma once

// The screens the launch pictures and the introduction are drawn for, told
// apart by the longer side of the main screen in points; a device that does
// not report the phone idiom is a pad.
enum class VLScreenClass {
    Phone35, // longer side below 568
    Phone40, // 568
    Phone47, // 667
    Phone55, // 736
    PhoneOther,
    Pad,
};

VLScreenClass currentScreenClass();
