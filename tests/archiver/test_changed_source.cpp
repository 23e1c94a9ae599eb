// test_changed_source.cpp - a file that changes while `a` reads it is named in
// the report and the call does not end in plain success.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "tests/archiver/test_support.h"

namespace archiver_test {
namespace {

struct Change {
    const char* what;
    std::function<void(const fs::path&)> apply;  // empty: the file stays as it is
};

struct Changer {
    const Change* change;
    fs::path file;
    bool done = false;
};

// The first report naming the file comes after it was collected and before it
// is read: the change falls between the two looks at it.
int changeWhenNamed(void* user, const char* file, unsigned long long, unsigned long long) {
    auto* c = static_cast<Changer*>(user);
    if (!c->done && c->file.filename() == file) {
        if (c->change->apply) c->change->apply(c->file);
        c->done = true;
    }
    return 0;
}

TEST(ChangedSource, AFileChangedWhileReadIsNamedAndTheResultIsNotSuccess) {
    const Change changes[] = {
        {"unchanged", {}},
        {"grows", [](const fs::path& f) { writeFile(f, readFile(f) + sampleText(5000, 2)); }},
        {"shrinks", [](const fs::path& f) { fs::resize_file(f, 1000); }},
        {"rewritten at its size",
         [](const fs::path& f) {
             std::string s = readFile(f);
             s[0] ^= 1;
             writeFile(f, s);
             // A new time even where the clock is coarse.
             fs::last_write_time(f, fs::last_write_time(f) + std::chrono::seconds(5));
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        TempDir d;
        const fs::path changing = d.path() / "changing.txt";
        writeFile(changing, sampleText(400000, 1));
        writeFile(d.path() / "steady.txt", sampleText(20000, 3));
        Changer c{&change, changing};
        const std::string cmd = "a " + Q(d.str() + "/x.LZH") + " " + Q(changing.string()) + " " +
                                Q(d.str() + "/steady.txt");
        char out[4096];
        int code =
            Library::instance().unlhaEx(nullptr, cmd.c_str(), out, sizeof out, changeWhenNamed, &c);
        const std::string report = out;
        EXPECT_TRUE(c.done);
        EXPECT_EQ(engineNames(d.path() / "x.LZH"),
                  (std::vector<std::string>{"changing.txt", "steady.txt"}));
        const bool changed = static_cast<bool>(change.apply);
        EXPECT_EQ(code, changed ? UNLHA_ERR_IO : UNLHA_OK) << report;
        const std::string said = "読み込み中に変更されました (読んだとおりに格納しました): ";
        EXPECT_EQ(report.find(said + changing.string() + "\n") != std::string::npos, changed)
            << report;
        EXPECT_EQ(report.find(said + d.str() + "/steady.txt"), std::string::npos) << report;
    }
}

}  // namespace
}  // namespace archiver_test
