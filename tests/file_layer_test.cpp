// SPDX-License-Identifier: MIT
#include "file_system.hpp"
#include "read_input_file.hpp"
#include "signal_cleanup.hpp"
#include "temporary_folder.hpp"
#include "write_output_file.hpp"
#include "zeroed_block.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace keldo {
namespace {

using testing::names_in;
using testing::read_file;
using testing::write_file;
using Bytes = std::vector<std::uint8_t>;

class FileLayer : public ::testing::Test {
protected:
    testing::TemporaryFolder folder;

    // Runs `action` in a child process that must end with status 1; returns what it wrote to standard output.
    std::string fatal_output(const std::function<void()>& action)
    {
        const std::string capture = folder / "stdout.txt";
        EXPECT_EXIT(
            {
                if (std::freopen(capture.c_str(), "wb", stdout) == nullptr) {
                    std::_Exit(3);
                }
                action();
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(1), "");
        const Bytes text = read_file(capture);
        std::remove(capture.c_str());
        return {text.begin(), text.end()};
    }

    std::string file_of_size(std::uintmax_t size)
    {
        std::string path = folder / ("size-" + std::to_string(size));
        write_file(path, {});
        std::filesystem::resize_file(path, size);
        return path;
    }
};

TEST_F(FileLayer, ReadsAWholeFileOfEveryAcceptedSize)
{
    for (const std::size_t size : {std::size_t{4096}, std::size_t{0x100000}}) {
        Bytes content(size);
        for (std::size_t i = 0; i < size; ++i) {
            content[i] = static_cast<std::uint8_t>(i * 31 + i / 4096);
        }
        write_file(folder / "input", content);
        const LoadedFile loaded = read_input_file((folder / "input").c_str());
        EXPECT_EQ(Bytes(loaded.bytes.begin(), loaded.bytes.end()), content);
    }
}

TEST_F(FileLayer, RefusesFilesOutsideTheSizeLimits)
{
    const std::pair<std::uintmax_t, std::string> cases[] = {
        {0, "File too small\n"},
        {4095, "File too small\n"},
        {0x100001, "File too big\n"},
        // Sizes that a 32-bit count would wrap into the accepted range or below it.
        {(std::uintmax_t{1} << 32) + 4096, "File too big\n"},
        {(std::uintmax_t{1} << 32) + 5, "File too big\n"},
    };
    for (const auto& [size, message] : cases) {
        const std::string path = file_of_size(size);
        EXPECT_EQ(fatal_output([&] { read_input_file(path.c_str()); }), message) << size;
        std::filesystem::remove(path);
    }
}

TEST_F(FileLayer, ReportsAnInputThatCannotBeOpened)
{
    EXPECT_EQ(fatal_output([&] { read_input_file((folder / "missing.elf").c_str()); }), "File open error\n");
}

TEST_F(FileLayer, CreatesANewFileWithTheDefaultPermissions)
{
    const std::string path = folder / "new.elf";
    write_output_file(path.c_str(), Bytes{1, 2, 3});
    EXPECT_EQ(read_file(path), (Bytes{1, 2, 3}));

    const mode_t mask = umask(0);
    umask(mask);
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0666 & ~mask);
    EXPECT_EQ(names_in(folder.path), std::vector<std::string>{"new.elf"});
}

TEST_F(FileLayer, ReplacesAnExistingFileKeepingItsPermissions)
{
    const std::string path = folder / "old.elf";
    write_file(path, Bytes(5000, 0xAA));
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);

    write_output_file(path.c_str(), Bytes{4, 5});
    EXPECT_EQ(read_file(path), (Bytes{4, 5}));
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640U);
    EXPECT_EQ(names_in(folder.path), std::vector<std::string>{"old.elf"});
}

TEST_F(FileLayer, ReplacingAnotherUsersFileKeepsItsOwnerAndClearsSetuidAndSetgid)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to give the file to another user";
    }
    const std::string path = folder / "theirs.elf";
    write_file(path, Bytes(100, 0xAA));
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(path.c_str(), 06755), 0);

    write_output_file(path.c_str(), Bytes{4, 5});
    EXPECT_EQ(read_file(path), (Bytes{4, 5}));
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 65534U);
    EXPECT_EQ(status.st_gid, 65534U);
    EXPECT_EQ(status.st_mode & 07777, 0755U);
}

TEST_F(FileLayer, ReplacesTheFileALinkNamesAndKeepsTheLink)
{
    std::filesystem::create_directory(folder.path / "real");
    write_file(folder / "real/target.elf", Bytes{9});
    std::filesystem::create_symlink("real/target.elf", folder.path / "link.elf");

    write_output_file((folder / "link.elf").c_str(), Bytes{7, 7});
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path / "link.elf"));
    EXPECT_EQ(read_file(folder / "real/target.elf"), (Bytes{7, 7}));
    EXPECT_EQ(names_in(folder.path / "real"), std::vector<std::string>{"target.elf"});
}

TEST_F(FileLayer, WritesStraightToADevice)
{
    write_output_file("/dev/null", Bytes(100, 1));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

// A name that stood for a device when it was looked at may be a file by the time it is opened: the
// open for devices never creates, truncates or writes one.
TEST_F(FileLayer, TheOpenForDevicesNeverTouchesAFile)
{
    write_file(folder / "game.elf", Bytes{1, 2, 3});
    EXPECT_FALSE(file_system::open_device(folder / "game.elf"));
    EXPECT_FALSE(file_system::open_device(folder / "missing.elf"));
    EXPECT_EQ(read_file(folder / "game.elf"), (Bytes{1, 2, 3}));
    EXPECT_EQ(names_in(folder.path), std::vector<std::string>{"game.elf"});
    EXPECT_TRUE(file_system::open_device("/dev/null"));
}

// A device with no room refuses the bytes when they are flushed, which for a short output is only at
// the close: a write error all the same.
TEST_F(FileLayer, ADeviceWithNoRoomIsAWriteErrorWhateverTheOutputsLength)
{
    for (const std::size_t size : {std::size_t{100}, std::size_t{300000}}) {
        EXPECT_EQ(fatal_output([&] { write_output_file("/dev/full", Bytes(size, 1)); }), "File write error\n") << size;
    }
}

TEST_F(FileLayer, ReportsAnOutputThatCannotBeCreated)
{
    EXPECT_EQ(fatal_output([&] { write_output_file((folder / "no/such/folder.elf").c_str(), Bytes{1}); }),
              "File create error\n");
}

TEST_F(FileLayer, AFailedWriteLeavesTheOldFileAsItWas)
{
    const std::string path = folder / "precious.elf";
    const Bytes old_content(3000, 0x5A);
    write_file(path, old_content);

    EXPECT_EQ(fatal_output([&] {
                  // The disk "fills up" after 64 KiB.
                  std::signal(SIGXFSZ, SIG_IGN);
                  const rlimit limit{65536, 65536};
                  setrlimit(RLIMIT_FSIZE, &limit);
                  write_output_file(path.c_str(), Bytes(200000, 1));
              }),
              "File write error\n");
    EXPECT_EQ(read_file(path), old_content);
    EXPECT_EQ(names_in(folder.path), std::vector<std::string>{"precious.elf"});
}

// Either side of each size at which the block is taken differently (small pages, huge pages, a whole
// number of them or not): all zero, and every byte asked for is there to write.
TEST(ZeroedBlock, GivesZeroBytesOfEverySizeUpToItsEnd)
{
    constexpr std::size_t huge_page = std::size_t{2} << 20;
    for (const std::size_t size : {std::size_t{1}, std::size_t{4096}, huge_page / 8 - 1, huge_page / 8,
                                   std::size_t{703819}, huge_page, huge_page + 1, std::size_t{16} << 20}) {
        ZeroedBlock block = ZeroedBlock::allocate(size);
        ASSERT_TRUE(block) << size;
        std::uint8_t* const bytes = block.get();
        EXPECT_TRUE(std::all_of(bytes, bytes + size, [](std::uint8_t byte) { return byte == 0; })) << size;
        bytes[0] = 1;
        bytes[size - 1] = 1;
    }
}

// Armed for a temporary, a signal that was ignored stays ignored and the file stays; one that was not
// removes the file and ends the process as it would have.
TEST_F(FileLayer, ArmedCleanupKeepsAnIgnoredSignalIgnoredAndRemovesTheFileOnAnother)
{
    const std::string name = "temporary";
    write_file(folder / name, Bytes{1});
    EXPECT_EXIT(
        {
            std::signal(SIGUSR1, SIG_IGN);
            const int descriptor = open(folder.path.c_str(), O_RDONLY | O_DIRECTORY);
            {
                const file_system::HeldSignals held;
                file_system::arm_signal_cleanup(descriptor, name);
            }
            std::raise(SIGUSR1);
            if (access((folder / name).c_str(), F_OK) != 0) {
                std::_Exit(2);
            }
            std::raise(SIGUSR2);
            std::_Exit(3);
        },
        ::testing::KilledBySignal(SIGUSR2), "");
    EXPECT_EQ(names_in(folder.path), std::vector<std::string>{});
}

} // namespace
} // namespace keldo
