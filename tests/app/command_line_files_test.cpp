// Files named on the command line open after the start-up files, in order.
#include <gtest/gtest.h>

#include "harness.hpp"
#include "support/dumps.hpp"
#include "support/programs.hpp"

namespace {

TEST(CommandLineFiles, OpenAfterTheStartUpFileInOrder) {
    fixtures::Folder folder;
    folder.write("preload.syx", programs::joined({programs::dump("Preload A000", true, 0, 0),
                                                   programs::dump("Preload A002", true, 0, 2)}));
    folder.write("first.syx", programs::joined({programs::dump("First A000", true, 0, 0),
                                                 programs::dump("First A001", true, 0, 1)}));
    folder.write("second.syx", programs::joined({programs::dump("Second A001", true, 0, 1)}));
    harness::Options options;
    options.env.preload = (folder.path / "preload.syx").string();
    options.env.files = {folder.path / "first.syx", folder.path / "second.syx"};
    harness::Ui ui(options);
    const app::App& app = ui.app();
    ASSERT_TRUE(app.model.library().at(0, 0) && app.model.library().at(0, 1) && app.model.library().at(0, 2));
    EXPECT_EQ(app.model.library().at(0, 0)->name(), "First A000");
    EXPECT_EQ(app.model.library().at(0, 1)->name(), "Second A001");
    EXPECT_EQ(app.model.library().at(0, 2)->name(), "Preload A002");
    EXPECT_EQ(app.model.status(), "second.syx: 1 Program");
}

}  // namespace
