#pragma once

namespace devservice {

class DevService;

// The song library as the service serves it: the song server "/melno.s"
// with its enciphered query (lists as XML, search as key=value records, the
// download addresses and the lyric store), the media files, the PC lyric
// server, the song-list host, and the lists and works of the main API.
class MusicRoutes {
public:
    static void install(DevService& service);
};

} // namespace devservice
