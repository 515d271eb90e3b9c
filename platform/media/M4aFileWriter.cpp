/*
 * Hands out a writer only after setUp() has succeeded for the M4A kind; otherwise copies the
 * writer's error out and returns null.
 */
#include "platform/media/M4aFileWriter.h"

namespace platform {

std::unique_ptr<M4aFileWriter> M4aFileWriter::create(const std::string& path, int sampleRate, int channels,
                                                     int bitRate, std::string& error) {
    std::unique_ptr<M4aFileWriter> writer(new M4aFileWriter());
    if (!writer->setUp(Kind::M4a, path, sampleRate, channels, bitRate)) {
        error = writer->error();
        return nullptr;
    }
    return writer;
}

} // namespace platform
