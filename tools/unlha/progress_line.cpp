// progress_line.cpp - drawing the progress line, fitted to the terminal's width.
#include "progress_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

namespace unlha_tool {
namespace {

std::string megabytes(unsigned long long n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f MB", static_cast<double>(n) / 1e6);
    return buf;
}

// Cuts `s` to at most `columns` terminal cells, counting East Asian
// characters (3-byte UTF-8 and wider) as two cells.
std::string fitColumns(const std::string& s, int columns) {
    std::string out;
    int used = 0;
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        int cells = n >= 3 ? 2 : 1;
        if (used + cells > columns) break;
        out.append(s, i, n);
        used += cells;
        i += n;
    }
    return out;
}

void writeAll(int fd, const std::string& s) {
    const char* p = s.data();
    size_t left = s.size();
    while (left > 0) {
        ssize_t w = ::write(fd, p, left);
        if (w <= 0) return;
        p += w;
        left -= static_cast<size_t>(w);
    }
}

}  // namespace

int ProgressLine::callback(void* self, const char* file, unsigned long long done,
                           unsigned long long total) {
    static_cast<ProgressLine*>(self)->draw(file, done, total);
    return 0;
}

void ProgressLine::draw(const char* file, unsigned long long done, unsigned long long total) {
    struct winsize ws {};
    int columns = ::ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 ? ws.ws_col : 80;
    unsigned percent = total == 0 ? 100 : static_cast<unsigned>(done * 100 / total);
    char head[64];
    std::snprintf(head, sizeof head, "[%3u%%] ", percent);
    // The library masks the name, so it can go to the terminal as it is.
    std::string line = std::string(head) + megabytes(done) + " / " + megabytes(total) + "  " + file;
    std::string out(1, '\r');  // piecewise: GCC 12 warns falsely (-Wrestrict) on "\r" + string
    out += fitColumns(line, columns - 1);
    out += "\033[K";
    writeAll(fd_, out);
    drawn_ = true;
}

void ProgressLine::clear() {
    if (drawn_) writeAll(fd_, "\r\033[K");
    drawn_ = false;
}

}  // namespace unlha_tool
