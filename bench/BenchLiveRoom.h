#pragma once

// A live room entered without the service, for the room's frame benchmarks:
// the enter reply is given and the chat socket stays shut; lines are fed by hand.
#include "base/category/NSStringExtended.h"
#include "ui/live/VLLiveRoomViewController.h"

#include <string>

class BenchRoom : public VLLiveRoomViewController {
public:
    static constexpr const char* kRoomId = "8866";
    BenchRoom() : VLLiveRoomViewController(kRoomId) {}
    void fetchEnterRoom() override {
        enterSucceeded({{"status", 1}, {"roomname", "Bench"}, {"msg", stringEncode("欢迎来到星河唱吧")}});
    }
    void connectChatSocket() override {}
};

// Elements as the chat server writes them for room 8866.
inline std::string systemElement(const std::string& lines) {
    return "<resp t=\"0\" f=\"899999991\" c=\"8866\"><![CDATA[" + lines + "]]></resp>";
}

inline std::string chatElement(const std::string& chatid, const std::string& text) {
    return "<resp t=\"1\" f=\"" + chatid + "\" n=\"" + stringEncode("夏夜") + "\" c=\"8866\">#|" +
           stringEncode(text) + "</resp>";
}

// The n-th line of a busy evening: mostly chat, with entering, gifts and queue events between.
inline std::string lineNumber(int n) {
    const std::string uid = std::to_string(20001 + n % 50);
    switch (n % 6) {
    case 0:
        return systemElement("cmd=notifyenter\nid=" + uid + "\nchatid=" + uid +
                             "\nnickname=" + stringEncode("歌友 " + uid) + "\n");
    case 1:
        return systemElement("cmd=notifygift\nfid=" + uid +
                             "\ntid=20001\ngid=7\ncnt=" + std::to_string(n % 1200) + "\n");
    case 2:
        return systemElement("cmd=notifymiclist\ntype=1\nfid=" + uid + "\nfnickname=x\ntid=" + uid +
                             "\ntnickname=" + stringEncode("歌友") +
                             "\nsongname=" + stringEncode("晚风轻唱 Moon") + "\nmiclist=[]\n");
    default:
        return chatElement(uid, "第" + std::to_string(n) + "句：今晚这首歌唱得真好，再来一首吧[微笑]");
    }
}
