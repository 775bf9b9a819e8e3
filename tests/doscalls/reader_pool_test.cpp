// The pool of readers on its own: what a response holds, and what becomes
// of the requests and reads under way when they are dropped or the pool
// goes.
#include <fcntl.h>
#include <sys/stat.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "doscalls/kernel_fs.h"
#include "doscalls/reader_pool.h"
#include "readahead_walk.h"
#include "support/eventually.h"
#include "support/temp_tree.h"

namespace {

using pm::test::eventually;
using pm::test::TempTree;

std::shared_ptr<pm::UniqueFd> open_dir(const std::string& path) {
    return std::make_shared<pm::UniqueFd>(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

std::vector<pm::ReadRequest> requests(const std::shared_ptr<pm::UniqueFd>& at,
                                      const std::vector<std::string>& rels) {
    std::vector<pm::ReadRequest> out;
    for (const std::string& rel : rels) {
        pm::ReadRequest& r = out.emplace_back();
        r.ticket = out.size();
        r.id = {2, rel};
        r.at = at;
    }
    return out;
}

// Collects until n responses came (or a long while passed).
std::map<std::uint64_t, pm::PreparedDir> responses(pm::ReaderPool& pool, std::size_t n) {
    std::map<std::uint64_t, pm::PreparedDir> got;
    std::vector<pm::PreparedDir> in;
    eventually([&] {
        pool.wait(std::chrono::milliseconds(20));
        pool.collect(in);
        for (pm::PreparedDir& d : in)
            got.emplace(d.ticket, std::move(d));
        in.clear();
        return got.size() >= n;
    });
    return got;
}

class ReaderPoolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(eventually([] { return pm::test::worker_ids().empty(); }));
    }
    TempTree t;
    std::shared_ptr<pm::KernelFs> kernel_fs = std::make_shared<pm::KernelFs>();
};

TEST_F(ReaderPoolTest, EachRequestIsAnsweredWithItsTicketAndWhatWasFound) {
    t.dir("a");
    t.file("a/x.txt", 5);
    t.dir("a/sub");
    t.file("top.txt");
    t.dir("locked");
    ::chmod(t.at("locked").c_str(), 0555);  // not one the walk enters
    pm::ReaderPool pool(2, kernel_fs, {1000, 0});
    ASSERT_EQ(pool.start(), 2u);
    auto at = open_dir(t.path());
    std::vector<pm::ReadRequest> asked = requests(at, {"a", "gone", "top.txt", "locked"});
    pool.submit(asked);
    EXPECT_TRUE(asked.empty());
    auto got = responses(pool, 4);
    ASSERT_EQ(got.size(), 4u);
    const pm::PreparedDir& a = got[1];
    ASSERT_TRUE(a.read);
    EXPECT_TRUE(a.usable);
    EXPECT_EQ(a.listing->id, (pm::DirId{2, "a"}));
    ASSERT_EQ(a.listing->entries.size(), 2u);
    EXPECT_EQ(a.listing->name(a.listing->entries[0]), "sub");
    EXPECT_EQ(a.listing->records.size(), 2u);
    EXPECT_TRUE(a.listing->has_dots);
    EXPECT_FALSE(got[2].read);
    EXPECT_EQ(got[2].error, ENOENT);
    EXPECT_FALSE(got[3].read);  // a file
    EXPECT_FALSE(got[4].read);  // left to the walk
    EXPECT_TRUE(pool.idle());
    EXPECT_EQ(pool.stats().reads, 4u);
}

TEST_F(ReaderPoolTest, DroppedRequestsAreNotReadAndAReadUnderWayIsNotAnswered) {
    for (const char* d : {"a", "b", "c"})
        t.dir(d);
    // One worker, each read held up as a slow system call would be.
    pm::ReaderPool pool(1, kernel_fs, {1000, 0, 300});
    ASSERT_EQ(pool.start(), 1u);
    auto at = open_dir(t.path());
    std::vector<pm::ReadRequest> asked = requests(at, {"a", "b", "c"});
    pool.submit(asked);
    ASSERT_TRUE(eventually([&] { return pool.stats().reading == 1; }));
    pool.cancel();
    // The read under way ends; nothing else is read, nothing answered.
    ASSERT_TRUE(eventually([&] { return pool.stats().reading == 0; }));
    std::vector<pm::PreparedDir> in;
    pool.collect(in);
    EXPECT_TRUE(in.empty());
    EXPECT_EQ(pool.stats().reads, 1u);
    EXPECT_TRUE(pool.idle());
    // Only the pool holds the descriptor now: it lets go of it with the
    // requests.
    EXPECT_EQ(at.use_count(), 1);
}

TEST_F(ReaderPoolTest, AtItsEndTheWorkersLeaveTheirReadsAndAreJoined) {
    for (const char* d : {"a", "b", "c", "d"})
        t.dir(d);
    auto pool = std::make_unique<pm::ReaderPool>(2, kernel_fs, pm::ReaderSettings{1000, 0, 500});
    ASSERT_EQ(pool->start(), 2u);
    auto at = open_dir(t.path());
    std::vector<pm::ReadRequest> asked = requests(at, {"a", "b", "c", "d"});
    pool->submit(asked);
    ASSERT_TRUE(eventually([&] { return pool->stats().reading == 2; }));
    pool.reset();  // joins both, in their reads; the two queued are dropped
    EXPECT_EQ(at.use_count(), 1);
    EXPECT_TRUE(
        eventually([] { return pm::test::worker_ids().empty(); }, std::chrono::milliseconds(500)));
}

TEST_F(ReaderPoolTest, WhileReadsWaitReadersAreAddedUpToTheMostAndJoinedAtTheEnd) {
    // Enough reads for a round at the start and the round on trial after.
    std::vector<std::string> rels;
    for (int i = 0; i < 512; ++i) {
        rels.push_back("d" + std::to_string(i));
        t.dir(rels.back());
    }
    // Two readers to start with; each read waits as on a slow mount.
    auto pool = std::make_unique<pm::ReaderPool>(pm::ReaderCount(2, 4), kernel_fs,
                                                 pm::ReaderSettings{1000, 0, 5});
    ASSERT_EQ(pool->start(), 2u);
    EXPECT_EQ(pool->readers(), 2u);
    auto at = open_dir(t.path());
    std::vector<pm::ReadRequest> asked = requests(at, rels);
    pool->submit(asked);
    // The asker's calls start the readers the pool has grown to.
    std::size_t answers = 0;
    std::vector<pm::PreparedDir> in;
    ASSERT_TRUE(eventually([&] {
        pool->wait(std::chrono::milliseconds(5));
        pool->collect(in);
        answers += in.size();
        in.clear();
        return pool->threads() == 4 && pool->stats().reading == 4;
    })) << pool->threads()
        << " threads, " << answers << " answered";
    EXPECT_EQ(pool->readers(), 4u);
    EXPECT_EQ(pool->stats().peak_readers, 4u);
    EXPECT_LT(answers, rels.size());
    // The readers added are joined with those it started with, in their reads.
    pool.reset();
    EXPECT_EQ(at.use_count(), 1);
    EXPECT_TRUE(
        eventually([] { return pm::test::worker_ids().empty(); }, std::chrono::milliseconds(500)));
}

TEST_F(ReaderPoolTest, ReadsThatComputeAddNoReader) {
    // Without a wait each read of a small directory in memory keeps its
    // CPU busy; the pool stays at its start.
    std::vector<std::string> rels;
    for (int i = 0; i < 16; ++i) {
        rels.push_back("d" + std::to_string(i));
        t.dir(rels.back());
        t.file(rels.back() + "/f.txt", 1);
    }
    pm::ReaderPool pool(pm::ReaderCount(1, 4), kernel_fs, {1000, 0});
    ASSERT_EQ(pool.start(), 1u);
    auto at = open_dir(t.path());
    for (int round = 0; round < 8; ++round) {
        std::vector<pm::ReadRequest> asked = requests(at, rels);
        pool.submit(asked);
        ASSERT_EQ(responses(pool, rels.size()).size(), rels.size());
    }
    EXPECT_EQ(pool.threads(), 1u);
    EXPECT_EQ(pool.stats().peak_readers, 1u);
}

TEST_F(ReaderPoolTest, AQuietTaskRunsOnceNoRequestHasComeForItsDelay) {
    pm::ReaderPool pool(1, kernel_fs, {1000, 0});
    ASSERT_EQ(pool.start(), 1u);
    std::atomic<int> ran{0};
    pool.when_quiet(std::chrono::milliseconds(10), [&] { ++ran; });
    EXPECT_TRUE(eventually([&] { return ran.load() == 1; }));
    // A request in between forgets it.
    t.dir("a");
    auto at = open_dir(t.path());
    pool.when_quiet(std::chrono::milliseconds(200), [&] { ++ran; });
    std::vector<pm::ReadRequest> asked = requests(at, {"a"});
    pool.submit(asked);
    EXPECT_EQ(responses(pool, 1).size(), 1u);
    pool.when_quiet(std::chrono::milliseconds(0), [&] { ran += 10; });
    EXPECT_TRUE(eventually([&] { return ran.load() == 11; }));
}

}  // namespace
