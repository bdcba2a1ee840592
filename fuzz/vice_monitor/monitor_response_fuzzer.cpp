// Arbitrary bytes as what VICE's monitors send: the binary stream in pieces whose size the
// first byte picks, every answer body through its parser, the screen built from each
// display, and the same bytes as text monitor output.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/vice_monitor/monitor_protocol.h"
#include "core/vice_monitor/response_reader.h"
#include "core/vice_monitor/screen_picture.h"
#include "core/vice_monitor/text_monitor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillmar::vice_monitor;
    if (size == 0) return 0;
    const std::size_t piece = data[0] % 64 + 1;
    const std::span<const std::uint8_t> stream(data + 1, size - 1);
    ResponseReader reader;
    std::vector<quillmar::pictures::Rgb> palette;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
        reader.feed(stream.subspan(at, std::min(piece, stream.size() - at)));
        while (auto r = reader.next()) {
            switch (static_cast<Command>(r->type)) {
            case Command::MemoryGet: (void)parseMemoryGet(r->body); break;
            case Command::ResourceGet: (void)parseResourceInt(r->body); break;
            case Command::PaletteGet:
                if (auto p = parsePaletteGet(r->body)) palette = p.value();
                break;
            case Command::DisplayGet:
                if (auto d = parseDisplayGet(r->body)) (void)visibleScreen(d.value(), palette);
                break;
            default: break;
            }
        }
    }
    TextReplyReader text;
    text.feed(std::string_view(reinterpret_cast<const char*>(stream.data()), stream.size()));
    (void)text.reportsFailure();
    return 0;
}
