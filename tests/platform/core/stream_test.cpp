/*
 * Exercises the platform's file streams against files in a scratch folder that serves as the
 * headless root. Reading is covered for lines, single bytes, byte blocks, seeks and end-of-file,
 * including files that shrink or claim a false size. A randomized run compares the stream with a
 * small string model of the same rules. Writing is covered for CR LF line ends and a replacement
 * that lands only when the stream is closed whole, through links, devices and pipes. Backslash
 * paths resolve case-insensitively, null streams are handled, and the journal records file calls.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "plat/headless.hpp"
#include "plat/platform.hpp"
#include "support/file_size_limit.hpp"
#include "support/scratch_dir.hpp"
#include "support/seeded_random.hpp"

namespace {

using testing_support::ScratchDir;

class Streams : public ::testing::Test {
protected:
    // SetUp runs after the member dir has been constructed, so every relative name a test opens
    // resolves inside that scratch folder.
    void SetUp() override { plat::InstallHeadless({.root = dir.str()}); }
    // Eof is checked before each ReadLine, so a file ending in a line feed gives no extra empty
    // line: "a=1\nb=2\n" yields two lines, not three.
    std::vector<std::string> AllLines(const std::string& name) {
        plat::Stream s = plat::ReadFile(name);
        std::vector<std::string> lines;
        while (!plat::Eof(s)) lines.push_back(plat::ReadLine(s));
        plat::CloseFile(s);
        return lines;
    }
    ScratchDir dir;
};

TEST_F(Streams, LinesEndAtLineFeedZeroOrEndAndDropEveryCarriageReturn) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    // A carriage return is dropped wherever it appears and never ends a line, so "a=1\rb=2\r" is
    // the single line "a=1b=2" and "x\r\r\ny" gives "x" then "y".
    const Case cases[] = {
        {"a=1\nb=2\n", {"a=1", "b=2"}},
        {"a=1\r\nb=2", {"a=1", "b=2"}},
        {"a=1\rb=2\r", {"a=1b=2"}},  // bare CR: one line
        {std::string("a\0b\n", 4), {"a", "b"}},
        {"x\r\r\ny", {"x", "y"}},
        {"\n\n", {"", ""}},
        {"\xe9\xff\n", {"\xe9\xff"}},  // bytes stay bytes
    };
    for (const auto& c : cases) {
        dir.write("t.dat", c.bytes);
        EXPECT_EQ(AllLines("t.dat"), c.lines);
    }
}

TEST_F(Streams, EofIsTrueOnEmptyFileBeforeAnyRead) {
    dir.write("empty.dat", "");
    plat::Stream s = plat::ReadFile("empty.dat");
    ASSERT_TRUE(s);
    EXPECT_EQ(plat::Eof(s), 1);
    // At the end, ReadLine gives an empty string instead of failing.
    EXPECT_EQ(plat::ReadLine(s), "");  // a read at the end gives an empty line
}

TEST_F(Streams, WriteLineEndsWithCrLfAndWriteFileTruncates) {
    // The old text is longer than the new one, so any leftover tail in the file would show that it
    // was not truncated.
    dir.write("config.dat", "old contents that are longer\r\n");
    plat::Stream s = plat::WriteFile("config.dat");
    ASSERT_TRUE(s);
    plat::WriteLine(s, "Fullscreen=0");
    plat::WriteLine(s, "");
    plat::CloseFile(s);
    // Every WriteLine adds CR LF, the empty line included.
    EXPECT_EQ(dir.read("config.dat"), "Fullscreen=0\r\n\r\n");
}

// Everything in the folder but the named files.
std::vector<std::string> Others(const ScratchDir& dir, std::initializer_list<std::string> known) {
    std::vector<std::string> others;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        // Names are compared exactly, so any temporary file a write leaves beside the target shows
        // up in the result.
        if (std::find(known.begin(), known.end(), name) == known.end()) others.push_back(name);
    }
    return others;
}

TEST_F(Streams, AFileBeingWrittenReplacesTheOldOneOnlyOnceClosedWhole) {
    dir.write("config.dat", "old contents\r\n");
    plat::Stream s = plat::WriteFile("config.dat");
    ASSERT_TRUE(s);
    plat::WriteLine(s, "Music=3");
    // Until the close, the written line must not be visible in the target file.
    EXPECT_EQ(dir.read("config.dat"), "old contents\r\n") << "replaced before it was finished";
    EXPECT_EQ(plat::CloseFile(s), 1);
    EXPECT_EQ(dir.read("config.dat"), "Music=3\r\n");
    // After a successful close, nothing but the target remains in the folder.
    EXPECT_EQ(Others(dir, {"config.dat"}), std::vector<std::string>{});
    // A second CloseFile on the same stream reports success again.
    EXPECT_EQ(plat::CloseFile(s), 1) << "closing twice tells the same";
}

TEST_F(Streams, AWriteThatCannotFinishLeavesTheOldFileAsItWas) {
    dir.write("config.dat", "levelreached=9\r\n");
    int closed;
    {
        // Each line is 24 characters plus CR LF, so 100 lines make 2600 bytes against a 64-byte
        // limit. The limit ends at the closing brace, before the file is read back.
        testing_support::FileSizeLimit limit(64);  // as if the disk filled up
        plat::Stream s = plat::WriteFile("config.dat");
        ASSERT_TRUE(s);
        for (int k = 0; k < 100; ++k) plat::WriteLine(s, "a line that will not fit");
        closed = plat::CloseFile(s);
    }
    // CloseFile reports 0 when the write could not finish. The old contents and the folder are
    // then left exactly as they were.
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(dir.read("config.dat"), "levelreached=9\r\n");
    EXPECT_EQ(Others(dir, {"config.dat"}), std::vector<std::string>{});
}

TEST_F(Streams, WritingThroughALinkReplacesTheFileItPointsTo) {
    dir.write("saves/real.dat", "old\r\n");
    std::filesystem::create_symlink(dir.path() / "saves" / "real.dat", dir.path() / "config.dat");
    plat::Stream s = plat::WriteFile("config.dat");
    plat::WriteLine(s, "new");
    EXPECT_EQ(plat::CloseFile(s), 1);
    // The link itself survives and its target receives the new contents.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "config.dat"));
    EXPECT_EQ(dir.read("saves/real.dat"), "new\r\n");
}

// A device takes what is written straight away; a pipe is not written to
// at all (opening it would wait for a reader).
TEST_F(Streams, DevicesAreWrittenInPlaceAndPipesNotAtAll) {
    std::filesystem::create_symlink("/dev/null", dir.path() / "null.dat");
    plat::Stream s = plat::WriteFile("null.dat");
    ASSERT_TRUE(s);
    plat::WriteLine(s, "gone");
    EXPECT_EQ(plat::CloseFile(s), 1);
    // Writing to the device leaves no temporary file next to the link.
    EXPECT_EQ(Others(dir, {}), std::vector<std::string>{"null.dat"});
    ASSERT_EQ(::mkfifo((dir.path() / "pipe.dat").c_str(), 0600), 0);
    // Both opens give a null stream for a FIFO instead of blocking.
    EXPECT_FALSE(plat::WriteFile("pipe.dat"));
    EXPECT_FALSE(plat::ReadFile("pipe.dat"));
}

TEST_F(Streams, ReadByteThrowsAtTheEndAndPositionsAreAbsolute) {
    dir.write("b.bin", std::string("\x01\x02\xff", 3));
    plat::Stream s = plat::ReadFile("b.bin");
    // ReadByte gives the byte unsigned, so 0xff reads as 255, and the position counts from the
    // start of the file.
    EXPECT_EQ(plat::ReadByte(s), 1);
    EXPECT_EQ(plat::StreamPos(s), 1);
    plat::SeekStream(s, 2);
    EXPECT_EQ(plat::ReadByte(s), 255);
    EXPECT_EQ(plat::Eof(s), 1);
    EXPECT_THROW(plat::ReadByte(s), plat::StreamReadError);
    plat::SeekStream(s, 0);
    // Seeking back clears the end flag set by the last read.
    EXPECT_EQ(plat::Eof(s), 0);
    EXPECT_EQ(plat::ReadByte(s), 1);
}

// Reads lines the way the settings and table readers do, but gives up after
// a bound, so a stream whose end never comes fails here instead of hanging.
std::vector<std::string> LinesUntilEof(const plat::Stream& s, int bound = 100) {
    std::vector<std::string> lines;
    // Stops after bound lines even if Eof never turns true.
    for (int i = 0; i < bound && !plat::Eof(s); ++i) lines.push_back(plat::ReadLine(s));
    return lines;
}

TEST_F(Streams, AFileCutShortAfterOpeningEndsAtItsLastByte) {
    // Larger than the C library's buffer, so the cut is seen by the reads.
    std::string text = "Music=3\r\n";
    // 9 bytes plus 2000 lines of 9 bytes make the 18009 checked below.
    for (int i = 0; i < 2000; ++i) text += "Sound=4\r\n";
    dir.write("config.dat", text);
    plat::Stream s = plat::ReadFile("config.dat");
    ASSERT_TRUE(s);
    ASSERT_EQ(plat::StreamSize(s), 18009);
    std::filesystem::resize_file(dir.path() / "config.dat", 9);  // "Music=3\r\n"
    // The size taken at opening still says 18009, so Eof is false after "Music=3". The next
    // ReadLine meets the real end, gives "" and sets Eof.
    EXPECT_EQ(LinesUntilEof(s), (std::vector<std::string>{"Music=3", ""}));
    EXPECT_EQ(plat::Eof(s), 1);
    EXPECT_EQ(plat::ReadLine(s), "");
    EXPECT_THROW(plat::ReadByte(s), plat::StreamReadError);

    // A block read that comes up short ends the stream too.
    plat::SeekStream(s, 0);
    EXPECT_EQ(plat::Eof(s), 0);
    char bytes[64];
    // Only 9 of the 64 bytes asked for exist, so the count is 9 and the stream is at its end.
    EXPECT_EQ(plat::ReadBytes(s, bytes, 64), 9);
    EXPECT_EQ(plat::Eof(s), 1);
}

TEST_F(Streams, AFileWhoseSizeLiesEndsWhenItsBytesDo) {
    // Files of the kernel's attribute folder claim a page of bytes and hold
    // a few; a settings file may be a link to one.
    const std::filesystem::path target = "/sys/devices/system/cpu/online";
    std::error_code ec;
    // The test is skipped where that kernel file does not exist.
    if (!std::filesystem::is_regular_file(target, ec)) GTEST_SKIP() << target << " is not here";
    std::filesystem::create_symlink(target, dir.path() / "config.dat");
    plat::Stream s = plat::ReadFile("config.dat");
    ASSERT_TRUE(s);
    ASSERT_GT(plat::StreamSize(s), 64);  // the size it claims
    const std::vector<std::string> lines = LinesUntilEof(s);
    EXPECT_EQ(plat::Eof(s), 1);
    // The few real bytes give a line, plus at most an empty one when the end is met.
    EXPECT_LE(lines.size(), 2u);
}

// The rules of reading, on a string: what each call must give.
struct ReadingModel {
    std::string bytes;
    int64_t pos = 0;
    bool ended = false;

    // Gathers bytes up to a line feed or zero byte, which are consumed but not kept, and drops
    // every CR. Reaching the end sets ended and returns what was gathered.
    std::string line() {
        std::string out;
        for (;;) {
            if (pos >= static_cast<int64_t>(bytes.size())) {
                ended = true;
                return out;
            }
            const char c = bytes[static_cast<size_t>(pos++)];
            if (c == '\n' || c == '\0') return out;
            if (c != '\r') out.push_back(c);
        }
    }
    int byte() {
        if (pos >= static_cast<int64_t>(bytes.size())) {
            ended = true;
            // -1 stands for the read past the end, which the real stream signals by throwing
            // StreamReadError.
            return -1;
        }
        return static_cast<unsigned char>(bytes[static_cast<size_t>(pos++)]);
    }
    std::string take(int64_t n) {
        // Takes what remains, clamped to 0..n. For example, size 10, pos 8, n 5 gives 2 bytes and
        // sets ended, and a position past the end gives 0.
        const int64_t got = std::clamp<int64_t>(static_cast<int64_t>(bytes.size()) - pos, 0, n);
        std::string out = got ? bytes.substr(static_cast<size_t>(pos), static_cast<size_t>(got)) : "";
        pos += got;
        if (got < n) ended = true;
        return out;
    }
    void seek(int64_t to) {
        // A negative target clamps to 0. A target past the end is kept, and eof then reports 1
        // through pos >= size.
        pos = std::max<int64_t>(to, 0);
        ended = false;
    }
    // End is reported either after a read met the end or whenever the position is at or past the
    // size.
    int eof() const { return ended || pos >= static_cast<int64_t>(bytes.size()) ? 1 : 0; }
};

// Reads are served from blocks of the file: lines, bytes and runs of bytes
// that cross a block's edge, seeks inside the block held and outside it,
// and reads longer than a block give exactly what the rules say.
TEST_F(Streams, ReadsInAnyOrderGiveWhatTheRulesSay) {
    // The fixed seed makes a failing step repeat at the same place.
    testing_support::SeededRandom random(27);
    std::string bytes(300000, ' ');
    for (char& c : bytes) {
        const int r = random.Int(0, 99);
        // About 3% line feeds, 2% CRs and 1% zero bytes; the rest are random bytes from 1 to 255.
        c = r < 3 ? '\n' : r < 5 ? '\r' : r < 6 ? '\0' : static_cast<char>(random.Int(1, 255));
    }
    dir.write("big.bin", bytes);
    plat::Stream s = plat::ReadFile("big.bin");
    ASSERT_TRUE(s);
    ReadingModel model{bytes};
    for (int step = 0; step < 4000; ++step) {
        SCOPED_TRACE("step " + std::to_string(step) + " at " + std::to_string(model.pos));
        // Values 0 and 1 read lines, 2 a byte, 3 a block and 4 a seek; 5 does nothing but still
        // rechecks position and Eof.
        switch (random.Int(0, 5)) {
            case 0:
            case 1:
                ASSERT_EQ(plat::ReadLine(s), model.line());
                break;
            case 2: {
                const int want = model.byte();
                if (want < 0) {
                    ASSERT_THROW(plat::ReadByte(s), plat::StreamReadError);
                } else {
                    ASSERT_EQ(plat::ReadByte(s), want);
                }
                break;
            }
            case 3: {
                // Block sizes run from 1 byte to 200000, including 65535, 65536 and 70000.
                const int64_t n = random.Pick<int64_t>({1, 17, 4096, 65535, 65536, 70000, 200000});
                // The buffer is shrunk to the count ReadBytes returns, so only the bytes actually
                // read are compared.
                std::string got(static_cast<size_t>(n), '\x7f');
                got.resize(static_cast<size_t>(plat::ReadBytes(s, got.data(), n)));
                ASSERT_EQ(got, model.take(n));
                break;
            }
            case 4: {  // near where it stands, or anywhere
                // Seeks can land before 0 or up to 10 bytes past the end, covering both clamping
                // and reads beyond the file.
                const int64_t to = random.Chance(50) ? model.pos + random.Int(-3000, 3000)
                                                     : random.Int(0, static_cast<int>(bytes.size()) + 10);
                plat::SeekStream(s, to);
                model.seek(to);
                break;
            }
            default:
                break;
        }
        // Position and end state must match the model after every step, not only the values read.
        ASSERT_EQ(plat::StreamPos(s), model.pos);
        ASSERT_EQ(plat::Eof(s), model.eof());
    }
}

TEST_F(Streams, BackslashPathsResolveBelowTheRootIgnoringCase) {
    dir.write("data/levels/1.fmp", "map");
    dir.write("Media/Sounds/Jump.ogg", "ogg");
    // FileType gives 1 for a file, 2 for a folder and 0 for nothing.
    EXPECT_EQ(plat::FileType("data\\levels\\1.fmp"), 1);
    EXPECT_EQ(plat::FileType("data\\levels"), 2);
    EXPECT_EQ(plat::FileType("data\\levels\\2.fmp"), 0);
    // Each path part is matched ignoring case, so the lower-case name finds Media/Sounds/Jump.ogg.
    EXPECT_EQ(plat::FileType("media\\sounds\\jump.ogg"), 1);
    plat::Stream s = plat::ReadFile("media\\sounds\\jump.ogg");
    ASSERT_TRUE(s);
    EXPECT_EQ(plat::ReadLine(s), "ogg");
    EXPECT_FALSE(plat::ReadFile("data\\levels"));  // a folder is not a file
    EXPECT_FALSE(plat::ReadFile("nothing.dat"));
}

TEST_F(Streams, NullStreamsAreHarmless) {
    // A default-constructed Stream is null. Reads on it give empty results and Eof 1, writes and
    // closes do nothing, and ReadByte still throws.
    plat::Stream none;
    EXPECT_EQ(plat::ReadLine(none), "");
    EXPECT_EQ(plat::Eof(none), 1);
    plat::WriteLine(none, "x");
    plat::CloseFile(none);
    EXPECT_THROW(plat::ReadByte(none), plat::StreamReadError);
    // A folder that does not exist makes WriteFile give a null stream.
    EXPECT_FALSE(plat::WriteFile("no/such/folder/x.dat"));
}

TEST_F(Streams, TheJournalRecordsFileCallsInOrder) {
    dir.write("a.dat", "1");
    plat::FileType("config.dat");
    plat::CloseFile(plat::ReadFile("a.dat"));
    plat::CloseFile(plat::WriteFile("config.dat"));
    const auto& files = plat::GetJournal().files;
    // The five entries are FileType, ReadFile, CloseFile, WriteFile and CloseFile. The fixture's
    // own dir.write is not recorded.
    ASSERT_EQ(files.size(), 5u);
    EXPECT_EQ(files[0].op, "FileType");
    EXPECT_EQ(files[1].op, "ReadFile");
    EXPECT_EQ(files[2].op, "CloseFile");
    EXPECT_EQ(files[3].op, "WriteFile");
    EXPECT_EQ(files[3].arg, "config.dat");
}

}  // namespace
