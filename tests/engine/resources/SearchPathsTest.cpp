/*
 * Resolves bare names to files below a root by trying a list of folders in order. The tests write
 * small files, set the list and compare the returned path, where an empty string means no result.
 * A name that is simply absent gives that result silently, while a name or folder that points
 * outside is refused with a log line. Later tests change the files, the list or the root to show
 * which answers must follow.
 */
#include "engine/resources/SearchPaths.h"

#include "ResourceFixture.h"

namespace engine::testing {
namespace {

class SearchPathsTest : public ResourceTest {};

TEST_F(SearchPathsTest, FirstFolderHoldingTheFileWinsAndANewListReplacesTheOld) {
    writeBytes("main/both.txt", "m");
    writeBytes("stage1/rabbit/both.txt", "r");
    writeBytes("stage1/rabbit/only.txt", "r");
    writeBytes("UI/ui.txt", "u");
    SearchPaths paths(root);

    paths.setSearchPaths({"main", "stage1/rabbit"});
    EXPECT_EQ(paths.fullPath("both.txt"), pathOf("main/both.txt"));
    EXPECT_EQ(paths.fullPath("only.txt"), pathOf("stage1/rabbit/only.txt"));
    // The file is on disk, but its folder is not in the list yet.
    EXPECT_EQ(paths.fullPath("ui.txt"), "");

    paths.setSearchPaths({"stage1/rabbit", "UI"});
    EXPECT_EQ(paths.fullPath("both.txt"), pathOf("stage1/rabbit/both.txt"));
    EXPECT_EQ(paths.fullPath("ui.txt"), pathOf("UI/ui.txt"));
    EXPECT_EQ(paths.searchPaths(), (std::vector<std::string>{"stage1/rabbit", "UI"}));
    // The failed lookup of ui.txt above wrote nothing: a plain miss is left for the caller to
    // report.
    EXPECT_EQ(logCount(), 0u);
}

TEST_F(SearchPathsTest, FoldersAndMissingFilesAreNotFound) {
    writeBytes("main/sub/deep.png", "x");
    SearchPaths paths(root);
    paths.setSearchPaths({"main"});
    EXPECT_EQ(paths.fullPath("sub"), "");  // a folder is not a file
    EXPECT_EQ(paths.fullPath("nothing.png"), "");
    EXPECT_EQ(paths.fullPath("sub/deep.png"), pathOf("main/sub/deep.png"));
}

TEST_F(SearchPathsTest, NamesThatLeaveTheRootAreRefusedWithALogLine) {
    // This file exists one level above main, so an empty answer for it comes from the refusal and
    // not from a missing file.
    writeBytes("secret.txt", "s");
    writeBytes("main/ok.txt", "o");
    SearchPaths paths(root);
    paths.setSearchPaths({"main"});
    // The second name steps from main into sub, back to main and then out of it, so looking only
    // at its start would not catch it.
    for (const std::string& name : std::vector<std::string>{"../secret.txt", "sub/../../secret.txt",
                                                            "..", "", pathOf("secret.txt")}) {
        SCOPED_TRACE(name);
        size_t before = logCount();
        EXPECT_EQ(paths.fullPath(name), "");
        EXPECT_EQ(logCount(), before + 1);
    }
}

TEST_F(SearchPathsTest, FoldersThatLeaveTheRootAreDropped) {
    writeBytes("main/a.txt", "a");
    // With main as the root, ".." would lead to its parent, which does exist.
    SearchPaths paths(root + "/main");
    paths.setSearchPaths({"..", "/tmp", "."});
    EXPECT_EQ(paths.searchPaths(), std::vector<std::string>{"."});
    // One line for ".." and one for "/tmp"; "." is the root itself and stays.
    EXPECT_EQ(logCount(), 2u);
    EXPECT_EQ(logLines({"\"..\"", "dropped"}), 1);
}

// The web page's packages write files while the game runs.
TEST_F(SearchPathsTest, FilesThatArriveLaterAreFoundAndARescanPutsTheFirstFolderFirstAgain) {
    writeBytes("UI/both.txt", "u");
    SearchPaths paths(root);
    // The main folder does not exist at this point, yet it must stay in the list for the file
    // written to it below.
    paths.setSearchPaths({"main", "UI"});
    writeBytes("UI/late.txt", "l");
    writeBytes("main/both.txt", "m");
    EXPECT_EQ(paths.fullPath("late.txt"), pathOf("UI/late.txt"));
    // Until this call the test asks nothing about both.txt, whose better match in main arrived
    // after the list was set.
    paths.rescan();
    EXPECT_EQ(paths.fullPath("both.txt"), pathOf("main/both.txt"));
    EXPECT_EQ(paths.fullPath("late.txt"), pathOf("UI/late.txt"));
    // Another root answers only for its own files.
    paths.setRoot(root + "/main");
    // The list still applies below the new root, where neither main nor UI exists; an empty list
    // would have found the file directly in the root.
    EXPECT_EQ(paths.fullPath("both.txt"), "");
}

TEST_F(SearchPathsTest, AnEmptyListSearchesTheRootItself) {
    writeBytes("top.txt", "t");
    SearchPaths paths(root);
    EXPECT_EQ(paths.fullPath("top.txt"), pathOf("top.txt"));
}

}  // namespace
}  // namespace engine::testing
