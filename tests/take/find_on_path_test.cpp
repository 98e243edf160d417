// find_on_path: the name as given first, then the PATH directories in order.

#include <cstring>
#include <string>

#include "tests/support/program_fixture.h"

namespace tarnel::test {
namespace {

class FindOnPathTest : public ProgramTest {
  protected:
    FindOnPathTest() {
        pc.add_drive('B');
        pc.add_drive('C');
        pc.write_file("HERE.CMD", "");
        pc.write_file("X.CMD", "", 'B');
        pc.write_file("X.CMD", "", 'C');
        pc.write_file("ONLYC.CMD", "", 'C');
    }

    // The name found, or "" when none is.
    std::string find(const char* path, const std::string& name) {
        std::string result;
        pc.run([&] {
            process.dos_major = 3;
            std::strcpy(process.path_value, path);
            char found[path_name_size];
            if (find_on_path(name.c_str(), found)) {
                result = found;
            }
        });
        return result;
    }
};

TEST_F(FindOnPathTest, Cases) {
    const struct {
        const char* path;
        const char* name;
        const char* found;
    } cases[] = {
        {"B:\\", "HERE.CMD", "HERE.CMD"},  // as given, before the PATH
        {"B:\\", "x.cmd", "B:\\x.cmd"},
        {"B:", "X.CMD", "B:\\X.CMD"},
        {"B:/", "X.CMD", "B:/X.CMD"},
        {"B:\\;C:\\", "X.CMD", "B:\\X.CMD"},  // the first directory that has it
        {"B:\\;C:\\", "ONLYC.CMD", "C:\\ONLYC.CMD"},
        {"D:\\NONE;;C:\\", "ONLYC.CMD", "C:\\ONLYC.CMD"},
        {"C:\\;", "ONLYC.CMD", "C:\\ONLYC.CMD"},
        {"B:\\;C:\\", "MISSING.CMD", ""},
        {"", "MISSING.CMD", ""},
        {"", "HERE.CMD", "HERE.CMD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(find(c.path, c.name), c.found) << c.path << " " << c.name;
    }
}

// The built name must fit 99 characters: a longer one counts as not found, never cut.
TEST_F(FindOnPathTest, NameTooLongForTheBufferIsNotFound) {
    std::string long_directory = "C:\\" + std::string(90, 'D');
    EXPECT_EQ(find((long_directory + ";C:\\").c_str(), "ONLYC.CMD"), "C:\\ONLYC.CMD");
    EXPECT_EQ(find("C:\\", std::string(120, 'N')), "");
}

}  // namespace
}  // namespace tarnel::test
