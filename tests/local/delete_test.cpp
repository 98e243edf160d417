/*
 * Types DELETE commands, with the answers to their question, into the program on a fake PC, then
 * checks both the screen and the files left on the disk. Only a specification that covers every
 * file asks first; any other erases at once. The fixture puts three files on the disk before each
 * test, so every test starts from the same directory.
 */
#include <string>
#include <vector>

#include "tests/support/local_fixture.h"

namespace {

using Files = std::vector<std::string>;

class Delete : public LocalCommandTest {
  protected:
    Delete() {
        pc.write_file("A.TXT", "a");
        pc.write_file("B.DAT", "b");
        // A name without an extension is what tells * from *.* in these tests.
        pc.write_file("NOEXT", "c");
    }
};

TEST_F(Delete, AllFilesAsksAndNoKeepsThem) {
    const std::string screen = run("delete *.*\rno\r");
    EXPECT_EQ(count_of(screen, "\r\nReally erase *.*? "), 1);
    EXPECT_EQ(count_of(screen, "File(s) erased"), 0);
    EXPECT_EQ(pc.files(), (Files{"A.TXT", "B.DAT", "NOEXT"}));
}

TEST_F(Delete, AllFilesYesErasesThem) {
    const std::string screen = run("delete *.*\ryes\r");
    EXPECT_NE(screen.find("Really erase *.*? yes\r\r\nFile(s) erased"), std::string::npos)
        << screen;
    EXPECT_TRUE(pc.files().empty());
    EXPECT_EQ(count_of(screen, "?Not confirmed"), 0);
}

TEST_F(Delete, InvalidOrEmptyAnswerAsksAgain) {
    // Three questions in all: "maybe" is refused with a message, the empty line is asked again
    // without one, and y is enough for yes.
    const std::string screen = run("delete *.*\rmaybe\r\ry\r");
    EXPECT_EQ(count_of(screen, "Really erase *.*? "), 3) << screen;
    EXPECT_EQ(count_of(screen, "?Invalid command"), 1) << screen;
    EXPECT_TRUE(pc.files().empty());
}

TEST_F(Delete, DriveGivenStillAsks) {
    const std::string screen = run("delete a:*.*\rno\r");
    // The question names *.* without the drive that was typed.
    EXPECT_EQ(count_of(screen, "Really erase *.*? "), 1);
}

// A lone * leaves the extension blank, so it matches NOEXT only. As it does not cover the whole
// disk, there is no question.
TEST_F(Delete, StarAloneErasesOnlyFilesWithoutExtension) {
    const std::string screen = run("delete *\r");
    EXPECT_EQ(count_of(screen, "Really erase"), 0);
    EXPECT_NE(screen.find("\r\nFile(s) erased"), std::string::npos);
    EXPECT_EQ(pc.files(), (Files{"A.TXT", "B.DAT"}));
}

TEST_F(Delete, OneFile) {
    run("delete b.dat\r");
    EXPECT_EQ(pc.files(), (Files{"A.TXT", "NOEXT"}));
}

// Finding nothing ends the command normally. Were it treated as a failure, the parser would add
// ?Not confirmed.
TEST_F(Delete, NoMatchIsAnAnswerNotAFailure) {
    const std::string screen = run("delete nofile.xyz\r");
    EXPECT_NE(screen.find("\r\nFile(s) not found"), std::string::npos);
    EXPECT_EQ(count_of(screen, "?Not confirmed"), 0);
    EXPECT_EQ(pc.files().size(), 3u);
}

// The line is confirmed before anything is erased, so even A.TXT, which was named correctly,
// survives.
TEST_F(Delete, TextAfterTheSpecificationFails) {
    const std::string screen = run("delete a.txt b.dat\r");
    EXPECT_NE(screen.find("?Not confirmed"), std::string::npos);
    EXPECT_EQ(pc.files().size(), 3u);
}

// LOCAL passes on the result of the command it runs, so a missing file must not become a failure
// on this path either.
TEST_F(Delete, UnderLocalWithoutNotConfirmed) {
    const std::string screen = run("local delete nofile.xyz\r");
    EXPECT_NE(screen.find("\r\nFile(s) not found"), std::string::npos);
    EXPECT_EQ(count_of(screen, "?Not confirmed"), 0);
}

}  // namespace
