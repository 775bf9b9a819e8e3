// The platform's services: one per type, made on first use, replaced by
// install(), destroyed newest first by reset().
#include "core/platform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pm {
namespace {

// What the services of this test saw, in order: "+A" made, "-A" destroyed,
// "-A:B" destroyed while B was still there to use.
std::vector<std::string>& journal() {
    static std::vector<std::string> events;
    return events;
}

template <char Name>
class Logged : public Service {
  public:
    Logged() { journal().push_back(std::string("+") + Name); }
    explicit Logged(int v) : value(v) { journal().push_back(std::string("+") + Name); }
    ~Logged() override { journal().push_back(std::string("-") + Name); }
    int value = 0;
};
using A = Logged<'A'>;
using B = Logged<'B'>;
using C = Logged<'C'>;

// Uses A in its constructor and its destructor: A is made first and must
// outlive it.
class UsesA : public Service {
  public:
    UsesA() { svc<A>().value += 1; }
    ~UsesA() override { journal().push_back("-UsesA:" + std::to_string(svc<A>().value)); }
};

class PlatformTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Platform::get().reset();
        journal().clear();
    }
    void TearDown() override { Platform::get().reset(); }
};

TEST_F(PlatformTest, OneServicePerTypeMadeOnFirstUse) {
    A& a = svc<A>();
    a.value = 7;
    EXPECT_EQ(&svc<A>(), &a);
    B& b = svc<B>();
    EXPECT_NE(static_cast<Service*>(&b), static_cast<Service*>(&a));
    EXPECT_EQ(svc<A>().value, 7);
    EXPECT_EQ(svc<B>().value, 0);
    EXPECT_EQ(journal(), (std::vector<std::string>{"+A", "+B"}));
}

TEST_F(PlatformTest, ResetDestroysNewestFirstAndStartsAfresh) {
    svc<B>();
    svc<C>();
    svc<A>().value = 3;
    Platform::get().reset();
    EXPECT_EQ(journal(), (std::vector<std::string>{"+B", "+C", "+A", "-A", "-C", "-B"}));
    journal().clear();
    // A new one, not the old one again.
    EXPECT_EQ(svc<A>().value, 0);
    EXPECT_EQ(journal(), (std::vector<std::string>{"+A"}));
}

TEST_F(PlatformTest, AServiceMadeByAnotherOutlivesIt) {
    svc<UsesA>();
    svc<B>();
    Platform::get().reset();
    // A was made inside UsesA's constructor, so it is older and goes last;
    // UsesA's destructor still finds it.
    EXPECT_EQ(journal(), (std::vector<std::string>{"+A", "+B", "-B", "-UsesA:1", "-A"}));
}

TEST_F(PlatformTest, InstallReplacesInPlaceOrAddsAsNewest) {
    // Table: which services exist before the install, and the journal of the
    // install followed by a reset.
    const struct {
        bool a_before;
        std::vector<std::string> events;
    } cases[] = {
        // A replaced: the new one holds the old one's place (older than B).
        {true, {"+A", "+B", "+A", "-A", "-B", "-A"}},
        // A installed fresh: newest, destroyed first.
        {false, {"+B", "+A", "-A", "-B"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a_before);
        Platform::get().reset();
        journal().clear();
        if (c.a_before)
            svc<A>().value = 1;
        svc<B>();
        A& installed = Platform::get().install(std::make_unique<A>(42));
        EXPECT_EQ(&svc<A>(), &installed);
        EXPECT_EQ(svc<A>().value, 42);
        Platform::get().reset();
        EXPECT_EQ(journal(), c.events);
    }
}

}  // namespace
}  // namespace pm
