// The resource lookup over the module table: by module, type and id, with a
// resource added at run time found before the embedded one, until a reset.
#include "rc/resources.h"

#include <gtest/gtest.h>

#include <os2.h>

#include "core/platform.h"
#include "trovik.h"

namespace {

TEST(Resources, FindsByModuleTypeAndIdAndAddedOnesFirst) {
    auto& res = pm::svc<pm::Resources>();
    EXPECT_TRUE(res.find(NULLHANDLE, RT_DIALOG, 2).empty());
    EXPECT_TRUE(res.find(NULLHANDLE, RT_MENU, IDD_MAIN).empty());
    EXPECT_TRUE(res.find(7, RT_DIALOG, IDD_MAIN).empty());  // no other module
    EXPECT_EQ(res.find(NULLHANDLE, RT_POINTER, IDP_MAIN).size(), 1056u);

    const unsigned char mine[] = {1, 2, 3};
    res.add(NULLHANDLE, RT_DIALOG, IDD_MAIN, mine);
    EXPECT_EQ(res.find(NULLHANDLE, RT_DIALOG, IDD_MAIN).size(), 3u);
    pm::Platform::get().reset();
    EXPECT_EQ(pm::svc<pm::Resources>().find(NULLHANDLE, RT_DIALOG, IDD_MAIN).size(), 321u);
}

}  // namespace
