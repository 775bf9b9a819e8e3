// The raw directory stream: names as the host's records give them, and the
// end of a directory, with its empty read made or left out.
#include "doscalls/dir_stream.h"

#include <fcntl.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "doscalls/kernel_fs.h"
#include "doscalls/listing.h"
#include "doscalls/unique_fd.h"
#include "support/temp_tree.h"

namespace {

using pm::DirStream;
using pm::RawEntry;

// A directory that answers its reads from a script: each read gives the
// next chunk of records (a chunk of one empty name fails with EIO), and
// once the chunks are used up every read answers nothing. Records are laid
// out as the host's, their padding filled with bytes that are no NUL.
struct FakeDirectory {
    std::vector<std::vector<std::string>> chunks;
    std::size_t next = 0;
    unsigned reads = 0;
};
FakeDirectory* g_fake = nullptr;  // the one a test reads; fd is ignored

std::size_t record_length(const std::string& name) {
    return (19 + name.size() + 1 + 7) / 8 * 8;
}

long fake_read(int, char* buffer, std::size_t size) {
    FakeDirectory& f = *g_fake;
    ++f.reads;
    if (f.next >= f.chunks.size())
        return 0;
    const std::vector<std::string>& chunk = f.chunks[f.next++];
    if (chunk.size() == 1 && chunk[0].empty()) {
        errno = EIO;
        return -1;
    }
    std::size_t at = 0;
    for (const std::string& name : chunk) {
        const std::size_t len = record_length(name);
        if (at + len > size)
            ADD_FAILURE() << "a chunk larger than the buffer";
        char* r = buffer + at;
        std::memset(r, 0xAA, len);
        const auto reclen = static_cast<unsigned short>(len);
        std::memcpy(r + 16, &reclen, sizeof reclen);
        r[18] = 8;  // DT_REG
        std::memcpy(r + 19, name.c_str(), name.size() + 1);
        at += len;
    }
    return static_cast<long>(at);
}

// count names of `length` bytes each, from index `from` on: distinct, and
// none "." or "..".
std::vector<std::string> names(std::size_t count, std::size_t length, std::size_t from = 0) {
    std::vector<std::string> out;
    for (std::size_t i = from; i < from + count; ++i) {
        std::string n = "N" + std::to_string(i);
        n.resize(std::max(length, n.size()), 'x');
        out.push_back(n);
    }
    return out;
}

std::size_t bytes_of(const std::vector<std::string>& chunk) {
    std::size_t b = 0;
    for (const std::string& n : chunk)
        b += record_length(n);
    return b;
}

struct EndCase {
    const char* what;
    std::vector<std::vector<std::string>> chunks;
    bool reads_whole;
    unsigned reads;  // made, the empty one at the end included unless left out
    bool complete;
};

void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.what;
}

class DirStreamEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(DirStreamEnd, ReadsToTheEndAndMakesTheEmptyReadOnlyWhereNeeded) {
    const EndCase& c = GetParam();
    FakeDirectory fake{c.chunks};
    g_fake = &fake;
    auto buffer = std::make_unique<char[]>(DirStream::kBufferSize);
    DirStream stream(3, buffer.get(), c.reads_whole, fake_read);
    std::vector<std::string> got;
    RawEntry e;
    while (stream.next(e)) {
        got.emplace_back(e.name, e.length);
        EXPECT_EQ(std::strlen(e.name), e.length) << got.back();
        EXPECT_EQ(e.type, 8);
    }
    EXPECT_FALSE(stream.next(e)) << "asked again after the end";
    std::vector<std::string> want;
    for (const auto& chunk : c.chunks) {
        if (chunk.size() == 1 && chunk[0].empty())
            break;
        for (const std::string& n : chunk) {
            if (n != "." && n != "..")
                want.push_back(n);
        }
    }
    EXPECT_EQ(got, want);
    EXPECT_EQ(stream.complete(), c.complete);
    EXPECT_EQ(fake.reads, c.reads);
    EXPECT_EQ(stream.reads(), c.reads);
    g_fake = nullptr;
}

// Records as long as the buffer minus the largest record leave just no room
// for one more; a byte less does.
const std::size_t kRoom = DirStream::kBufferSize - DirStream::kLargestRecord;
std::vector<std::string> filling(std::size_t bytes) {
    // Records of 32 bytes (names of 5 to 12 bytes) and one to make up the rest.
    std::vector<std::string> out = names(bytes / 32 - 1, 12);
    const std::size_t rest = bytes - bytes_of(out);
    out.push_back(std::string(rest - 20, 'z'));
    if (bytes_of(out) != bytes)
        ADD_FAILURE() << "filling " << bytes << " came to " << bytes_of(out);
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Reads, DirStreamEnd,
    ::testing::Values(
        EndCase{"empty directory", {}, true, 1, true},
        EndCase{"empty directory, not whole", {}, false, 1, true},
        EndCase{"one short read ends it", {{".", "..", "A", "BB", "CCCCC"}}, true, 1, true},
        EndCase{"one short read, then the empty one",
                {{".", "..", "A", "BB", "CCCCC"}},
                false,
                2,
                true},
        EndCase{
            "a read with no room left is not the last", {filling(kRoom), {"LAST"}}, true, 2, true},
        EndCase{"a read with room left is the last", {filling(kRoom - 8)}, true, 1, true},
        EndCase{"a full read, then a short one", {filling(kRoom + 8), {"LAST"}}, true, 2, true},
        EndCase{"short reads that are not the end (a network mount)",
                {names(3, 8), names(3, 8, 3), names(3, 8, 6)},
                false,
                4,
                true},
        EndCase{"a failed read", {{"A"}, {""}}, false, 2, false},
        EndCase{"a failed read after a full one", {filling(kRoom + 8), {""}}, true, 2, false}),
    [](const ::testing::TestParamInfo<EndCase>& i) {
        std::string n = i.param.what;
        for (char& ch : n)
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return n;
    });

// Names of every length from 1 to 255 differ in their records' padding:
// each is measured from its own record.
TEST(DirStreamNames, EveryLengthFromItsRecord) {
    std::vector<std::string> all;
    for (std::size_t len = 1; len <= 255; ++len)
        all.push_back(std::string(len, static_cast<char>('a' + len % 26)));
    std::vector<std::vector<std::string>> chunks;
    std::vector<std::string> chunk;
    for (const std::string& n : all) {
        if (bytes_of(chunk) + record_length(n) > DirStream::kBufferSize) {
            chunks.push_back(chunk);
            chunk.clear();
        }
        chunk.push_back(n);
    }
    chunks.push_back(chunk);
    FakeDirectory fake{chunks};
    g_fake = &fake;
    auto buffer = std::make_unique<char[]>(DirStream::kBufferSize);
    DirStream stream(3, buffer.get(), false, fake_read);
    std::vector<std::string> got;
    RawEntry e;
    while (stream.next(e))
        got.emplace_back(e.name, e.length);
    EXPECT_EQ(got, all);
    g_fake = nullptr;
}

// A real directory, read whole into a listing with the empty read and
// without: the same listing either way, one read fewer without.
TEST(DirStreamHost, ListingIsWholeWithOrWithoutTheEmptyRead) {
    pm::test::TempTree tree;
    std::vector<std::string> made;
    for (std::size_t i = 0; i < 3000; ++i) {
        std::string n = "FILE" + std::to_string(i) + std::string(i % 40, 'q') + ".TXT";
        tree.file(n);
        made.push_back(n);
    }
    std::sort(made.begin(), made.end(),
              [](const std::string& a, const std::string& b) { return pm::names_in_order(a, b); });
    pm::UniqueFd fd(::open(tree.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(fd.valid());
    struct statfs sf;
    ASSERT_EQ(::fstatfs(fd.get(), &sf), 0);
    const bool whole = pm::reads_whole_magic(static_cast<unsigned long>(sf.f_type));
    auto buffer = std::make_unique<char[]>(DirStream::kBufferSize);
    unsigned reads[2] = {};
    for (const bool reads_whole : {false, true}) {
        if (reads_whole && !whole)
            break;  // the temporary directory's file system is not known to
        ASSERT_EQ(::lseek(fd.get(), 0, SEEK_SET), 0);
        DirStream stream(fd.get(), buffer.get(), reads_whole);
        pm::Listing l;
        ASSERT_EQ(l.fill(stream, 1u << 20), pm::Listing::Fill::whole);
        std::vector<std::string> got;
        for (const pm::Listing::Entry& e : l.entries)
            got.emplace_back(l.name(e));
        EXPECT_EQ(got, made) << "reads_whole " << reads_whole;
        reads[reads_whole] = stream.reads();
    }
    EXPECT_GT(reads[0], 2u) << "3000 names take more than one buffer";
    if (whole) {
        EXPECT_EQ(reads[1], reads[0] - 1);
    }
}

struct MagicCase {
    const char* what;
    unsigned long magic;
    bool reads_whole;
    bool kernel;
    bool lookup_attrs = false;
};

TEST(KernelFsMagic, TellsFileSystemsThatReadWholeKernelOnesAndLookupsWithAttributes) {
    const MagicCase cases[] = {
        {"ext4", 0xef53, true, false},
        {"tmpfs", 0x01021994, true, false},
        {"xfs", 0x58465342, true, false},
        {"btrfs", 0x9123683e, true, false},
        {"fuse", 0x65735546, false, false, true},
        {"nfs", 0x6969, false, false},
        {"smb2", 0xfe534d42, false, false},
        {"cifs", 0xff534d42, false, false},
        {"overlay", 0x794c7630, false, false},
        {"unknown", 0x12345678, false, false},
        {"proc", 0x9fa0, false, true},
        {"sysfs", 0x62656572, false, true},
    };
    for (const MagicCase& c : cases) {
        EXPECT_EQ(pm::reads_whole_magic(c.magic), c.reads_whole) << c.what;
        EXPECT_EQ(pm::is_kernel_magic(c.magic), c.kernel) << c.what;
        EXPECT_EQ(pm::lookup_attrs_magic(c.magic), c.lookup_attrs) << c.what;
    }
}

// The device's kind is remembered once known; one that cannot be looked at
// is neither, and is not remembered.
TEST(KernelFsKind, KnownOnceAndUnknownNotRemembered) {
    pm::test::TempTree tree;
    tree.dir("D");
    pm::UniqueFd root(::open(tree.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(root.valid());
    struct stat st;
    ASSERT_EQ(::fstat(root.get(), &st), 0);
    struct statfs sf;
    ASSERT_EQ(::fstatfs(root.get(), &sf), 0);
    pm::KernelFs fs;
    pm::LastDevice last;
    pm::KernelFs::Kind k;
    EXPECT_FALSE(fs.kind(st.st_dev, root.get(), "MISSING", k));
    EXPECT_FALSE(k.kernel);
    EXPECT_FALSE(k.reads_whole);
    EXPECT_FALSE(last.kind(fs, st.st_dev, root.get(), "MISSING").reads_whole);
    // Not remembered: the device is looked at again, and now it can be.
    const bool whole = pm::reads_whole_magic(static_cast<unsigned long>(sf.f_type));
    EXPECT_EQ(last.kind(fs, st.st_dev, root.get(), "D").reads_whole, whole);
    ASSERT_TRUE(fs.kind(st.st_dev, root.get(), "MISSING", k)) << "known now, not looked up";
    EXPECT_EQ(k.reads_whole, whole);
    EXPECT_EQ(last.kind(fs, st.st_dev, -1, "MISSING").reads_whole, whole);
}

}  // namespace
