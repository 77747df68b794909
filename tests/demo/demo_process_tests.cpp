// The generator is never seeded: every process starts from the same state,
// and each demonstration run continues where the previous one stopped.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> RunDraws(const std::string& mode)
{
    // The program's path quoted for the shell: the build may lie in a
    // folder whose name has a space or a quote in it.
    std::string command = "'";
    for (const char c : std::string(DEMO_DRAWS))
        command += c == '\'' ? std::string("'\\''") : std::string(1, c);
    command += "' " + mode;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {};
    std::string output;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << command;
    std::vector<std::string> lines;
    std::istringstream stream(output);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

std::size_t CountNumbers(const std::string& line)
{
    std::istringstream stream(line);
    std::size_t count = 0;
    for (long long value; stream >> value;) {
        EXPECT_GE(value, 0);
        ++count;
    }
    return count;
}

TEST(GeneratorAcrossProcesses, FirstRunRepeatsAndSecondRunDiffers)
{
    const std::vector<std::string> first = RunDraws("fill-fill");
    const std::vector<std::string> second = RunDraws("fill-fill");
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(CountNumbers(first[0]), 100u);
    EXPECT_EQ(first[0], second[0]) << "first run differs between processes";
    EXPECT_EQ(first[1], second[1]);
    EXPECT_NE(first[0], first[1]) << "second run repeats the first";
}

TEST(GeneratorAcrossProcesses, ARunDrawsExactlyOneArrayAndSeedsNothing)
{
    const std::vector<std::string> fills = RunDraws("fill-fill");
    const std::vector<std::string> afterRun = RunDraws("run-fill");
    ASSERT_EQ(fills.size(), 2u);
    ASSERT_EQ(afterRun.size(), 1u);
    EXPECT_EQ(afterRun[0], fills[1]);
}

} // namespace
