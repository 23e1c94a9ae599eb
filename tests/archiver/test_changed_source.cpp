// test_changed_source.cpp - a file that changes while `a` reads it is named in
// the report and the call does not end in plain success; one swapped for
// another thing before it is read is not stored at all.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A file swapped for something else between its collection and its read:
// a link to another file (whose bytes must not be stored under its name), a
// FIFO (on which a plain open would wait for ever), another file renamed over
// it. The run is refused and writes nothing: the earlier archive stays as it
// was. In a child, so that a hang shows as the alarm that ends it.
TEST(ChangedSource, AFileSwappedBeforeItIsReadIsNotStoredFromTheWrongFile) {
    const Change swaps[] = {
        {"a link to another file",
         [](const fs::path& f) {
             fs::remove(f);
             fs::create_symlink("secret.txt", f);
         }},
        {"a FIFO",
         [](const fs::path& f) {
             fs::remove(f);
             ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0);
         }},
        {"another file renamed over it",
         [](const fs::path& f) {
             writeFile(f.parent_path() / "other.txt", "other bytes\n");
             fs::rename(f.parent_path() / "other.txt", f);
         }},
    };
    for (const Change& swap : swaps) {
        for (bool existing : {false, true}) {
            SCOPED_TRACE(std::string(swap.what) + (existing ? ", into an archive" : ", new"));
            TempDir d;
            const fs::path changing = d.path() / "changing.txt";
            writeFile(changing, sampleText(50000, 1));
            writeFile(d.path() / "secret.txt", "the secret bytes\n");
            writeFile(d.path() / "steady.txt", sampleText(2000, 3));
            const fs::path archive = d.path() / "x.LZH";
            // With an archive: one that holds both, so that the file is
            // again the first to be named and read.
            if (existing) {
                ASSERT_EQ(Library::instance()
                              .run("a " + Q(archive.string()) + " " + Q(changing.string()) + " " +
                                   Q(d.str() + "/steady.txt"))
                              .code,
                          UNLHA_OK);
            }
            const std::string before = existing ? readFile(archive) : "";
            const fs::path said = d.path() / "report";
            pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                ::alarm(30);
                Changer c{&swap, changing};
                const std::string cmd = "a " + Q(archive.string()) + " " + Q(changing.string()) +
                                        " " + Q(d.str() + "/steady.txt");
                char out[4096];
                int code = Library::instance().unlhaEx(nullptr, cmd.c_str(), out, sizeof out,
                                                       changeWhenNamed, &c);
                writeFile(said, std::to_string(code) + "\n" + out);
                ::_exit(c.done ? 0 : 3);
            }
            ASSERT_EQ(waitForExit(pid), 0) << "142 is 128 + SIGALRM: the run hung";
            const std::string report = readFile(said);
            EXPECT_EQ(report.substr(0, report.find('\n')), std::to_string(UNLHA_ERR_IO)) << report;
            EXPECT_NE(report.find("集めた後で別のものに置き換えられました"), std::string::npos)
                << report;
            EXPECT_NE(report.find(": changing.txt\n"), std::string::npos) << report;
            EXPECT_EQ(existing ? readFile(archive) : std::string(), before);
            EXPECT_EQ(fs::exists(archive), existing);
            EXPECT_TRUE(tempLeftovers(d.path()).empty());
        }
    }
}

}  // namespace
}  // namespace archiver_test
