// Files written piece by piece: the target changes only on commit, whole, and no temporary file stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "shell/atomic_file.h"
#include "shell/atomic_writer.h"

using namespace z9;
namespace fs = std::filesystem;

// Both cases use the same target holding "old". While a writer is open the folder holds the target
// and one temporary file. Leaving the scope without commit discards the writes.
TEST(AtomicFileWriter, TargetChangesOnlyOnCommit) {
    const fs::path dir = fs::path(testing::TempDir()) / "z9_atomic_writer";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path target = dir / "list.ORG";
    ASSERT_TRUE(writeFileAtomic(target, "old"));
    auto read = [&] {
        std::string s;
        EXPECT_TRUE(readFileLimited(target, s, 1 << 20));
        return s;
    };
    auto entries = [&] { return std::distance(fs::directory_iterator(dir), fs::directory_iterator()); };
    struct Case {
        const char* name;
        bool commit;
        const char* expect;
    } cases[] = {{"abandoned", false, "old"}, {"committed", true, "new text in pieces"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            AtomicFileWriter w(target);
            std::string err;
            ASSERT_TRUE(w.open(&err)) << err;
            ASSERT_TRUE(w.write("new text", &err)) << err;
            ASSERT_TRUE(w.write(" in pieces", &err)) << err;
            EXPECT_EQ(read(), "old");  // nothing shows before the commit
            EXPECT_EQ(entries(), 2);
            if (c.commit) EXPECT_TRUE(w.commit(&err)) << err;
        }
        EXPECT_EQ(read(), c.expect);
        EXPECT_EQ(entries(), 1);  // the temporary file is gone either way
    }
    // A writer that was never opened refuses both write and commit. One whose folder is missing
    // fails to open, with an error containing "Can't create".
    AtomicFileWriter closed(dir / "never.ORG");
    std::string err;
    EXPECT_FALSE(closed.write("x", &err));
    EXPECT_FALSE(closed.commit(&err));
    AtomicFileWriter nowhere(dir / "no such folder" / "x.ORG");
    EXPECT_FALSE(nowhere.open(&err));
    EXPECT_NE(err.find("Can't create"), std::string::npos);
    fs::remove_all(dir);
}
