#pragma once

#include <optional>
#include <string>

// The service's failure messages, held as data: what each request kind
// shows for each status. Kinds pick a fixed text, one of the forty tables,
// the server's own text, or nothing.
class VLHTTPErrorTables {
public:
    enum class Show { Nothing, ErrorHUD, TipAlert };

    struct Message {
        Show show = Show::Nothing;
        std::string text;
        bool operator==(const Message&) const = default;
    };

    // The message for a failure of kind with status and the server's text.
    static Message messageFor(int kind, int64_t status, const std::optional<std::string>& serverText);
    // One of the forty tables (1 to 40) on its own.
    static Message tableMessage(int table, int64_t status, const std::optional<std::string>& serverText);
};
