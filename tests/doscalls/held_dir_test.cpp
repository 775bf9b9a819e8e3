/*
 * Checks that a limited number of directory descriptors can be held through shared handles. A
 * successful hold moves the descriptor out of the caller's owner into the handle, while a refused
 * one leaves it there. Dropping the last handle closes the descriptor and frees its place. The
 * last test lowers the process's own descriptor limit to see what maximum follows from it.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <memory>
#include <optional>

#include "doscalls/held_dir.h"
#include "doscalls/unique_fd.h"
#include "support/temp_tree.h"

namespace {

// Looks at the number alone, so nothing may open a descriptor between a close and this check: the
// number could be reused and look still open.
bool is_open(int fd) {
    return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

class DirHoldsTest : public ::testing::Test {
  protected:
    pm::UniqueFd open_dir() {
        return pm::UniqueFd(::open(t.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }
    pm::test::TempTree t;
};

TEST_F(DirHoldsTest, NoMoreAreHeldThanItsMostAndTheLastHolderGivesThePlaceBack) {
    pm::DirHolds holds(2);
    struct stat st {};
    st.st_ino = 42;
    pm::UniqueFd a = open_dir(), b = open_dir(), c = open_dir();
    const int a_fd = a.get();
    std::shared_ptr<const pm::HeldDir> ha = holds.hold(a, st);
    ASSERT_TRUE(ha);
    EXPECT_FALSE(a.valid());  // taken
    EXPECT_EQ(ha->fd.get(), a_fd);
    EXPECT_EQ(ha->st.st_ino, 42u);
    std::shared_ptr<const pm::HeldDir> hb = holds.hold(b, st);
    ASSERT_TRUE(hb);
    // Full: refused, and the descriptor stays with its owner.
    EXPECT_FALSE(holds.hold(c, st));
    EXPECT_TRUE(c.valid());
    EXPECT_EQ(holds.held(), 2u);

    // Shared: open until the last holder lets go.
    std::shared_ptr<const pm::HeldDir> again = ha;
    ha.reset();
    EXPECT_TRUE(is_open(a_fd));
    EXPECT_EQ(holds.held(), 2u);
    again.reset();
    EXPECT_FALSE(is_open(a_fd));
    EXPECT_EQ(holds.held(), 1u);
    // The returned handle is a temporary, so its place is free again once this statement ends and
    // only hb still counts.
    EXPECT_TRUE(holds.hold(c, st));

    // None at all, and nothing to hold.
    pm::DirHolds none(0);
    pm::UniqueFd d = open_dir();
    EXPECT_FALSE(none.hold(d, st));
    EXPECT_TRUE(d.valid());
    pm::UniqueFd closed;
    // One of the two places is free here, so the refusal comes from the empty descriptor, not from
    // a full count.
    EXPECT_FALSE(holds.hold(closed, st));
    EXPECT_EQ(holds.held(), 1u);
}

TEST_F(DirHoldsTest, AHandleMayOutliveTheHolds) {
    std::shared_ptr<const pm::HeldDir> h;
    int fd;
    {
        pm::DirHolds holds(1);
        pm::UniqueFd a = open_dir();
        fd = a.get();
        h = holds.hold(a, {});
        ASSERT_TRUE(h);
    }
    EXPECT_TRUE(is_open(fd));
    h.reset();
    EXPECT_FALSE(is_open(fd));
}

TEST(DirHoldsLimitTest, AQuarterOfTheDescriptorLimitAtMost256AndNoneBelow256) {
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    struct Case {
        rlim_t soft;
        std::size_t most;
    };
    // 1024 / 4 = 256 just meets the cap, 4096 / 4 = 1024 is cut to it, and 255 gives 0, not 63.
    const Case cases[] = {{16, 0}, {255, 0}, {256, 64}, {1024, 256}, {4096, 256}};
    for (const Case& c : cases) {
        // A soft limit above the hard one would make setrlimit fail.
        if (c.soft > saved.rlim_max)
            continue;
        struct rlimit l = saved;
        l.rlim_cur = c.soft;
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &l), 0);
        const std::size_t most = pm::DirHolds::most_for_limit();
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
        EXPECT_EQ(most, c.most) << "limit " << c.soft;
    }
}

}  // namespace
