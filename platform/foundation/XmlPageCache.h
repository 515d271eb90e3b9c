#pragma once

namespace platform {

// The XML library takes a fresh block of about 32 KiB for the nodes of every
// document it reads, and gives it back when the document goes. A live room
// reads hundreds of small documents a minute while it keeps the records they
// make, so the heap between those blocks fills with small records and each
// new block costs a long search of the allocator's free lists. A few blocks
// of that size are kept here between documents and handed out again.
//
// Every block is still the C allocator's, so documents made before the cache
// was installed are freed through it safely; install() may be called at any
// time, from any thread, as often as wanted.
class XmlPageCache {
public:
    static void install();

    // For tests: blocks held now, and how many requests they served.
    static int keptBlocks();
    static long long reusedBlocks();
};

} // namespace platform
