#include "ogg_pages.hpp"

#include <ogg/ogg.h>

namespace plat::detail {

void WalkOggPagesAsDecoded(const std::string& bytes, const std::function<bool(const OggPage&)>& visit) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    size_t fed = 0;
    for (;;) {
        ogg_page page;
        // The pages ogg_sync_pageout gives, the skipped bytes passed over.
        const long got = ogg_sync_pageseek(&sync, &page);
        if (got > 0) {
            // The header and body lie one after the other in the sync buffer.
            if (!visit(OggPage{page.header, static_cast<size_t>(page.header_len + page.body_len)})) break;
            continue;
        }
        if (got < 0) continue;
        if (fed == bytes.size()) break;
        const size_t n = std::min<size_t>(bytes.size() - fed, 1 << 16);
        char* buffer = ogg_sync_buffer(&sync, static_cast<long>(n));
        if (!buffer) break;
        std::memcpy(buffer, bytes.data() + fed, n);
        ogg_sync_wrote(&sync, static_cast<long>(n));
        fed += n;
    }
    ogg_sync_clear(&sync);
}

}  // namespace plat::detail
