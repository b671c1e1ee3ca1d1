#include "platform/WorkingSet.h"

#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

using namespace kivo;

namespace {

// A file of distinct pages mapped as code is, read-only and executable, private.
class MappedCode
{
public:
    explicit MappedCode(std::size_t pages) : m_length(pages * std::size_t(::sysconf(_SC_PAGESIZE)))
    {
        if (!m_file.open())
            return;
        QByteArray content(qsizetype(m_length), '\0');
        for (qsizetype i = 0; i < content.size(); ++i)
            content[i] = char(i * 7 + i / 4096);
        m_file.write(content);
        m_file.flush();
        m_expected = content;
        void *at = ::mmap(nullptr, m_length, PROT_READ | PROT_EXEC, MAP_PRIVATE, m_file.handle(), 0);
        if (at != MAP_FAILED)
            m_bytes = static_cast<char *>(at);
    }
    ~MappedCode()
    {
        if (m_bytes)
            ::munmap(m_bytes, m_length);
    }

    bool valid() const { return m_bytes != nullptr; }
    std::size_t length() const { return m_length; }
    char *bytes() const { return m_bytes; }
    // Reads every page, so that each is mapped; true when all read as the file holds.
    bool readsAsTheFile() const { return std::memcmp(m_bytes, m_expected.constData(), m_length) == 0; }

private:
    std::size_t m_length;
    QTemporaryFile m_file;
    QByteArray m_expected;
    char *m_bytes = nullptr;
};

// How many pages of the range are mapped in this process now.
std::size_t presentPages(const char *start, std::size_t length)
{
    const auto page = std::size_t(::sysconf(_SC_PAGESIZE));
    const int pagemap = ::open("/proc/self/pagemap", O_RDONLY);
    std::vector<std::uint64_t> entries(length / page);
    const ssize_t read =
        ::pread(pagemap, entries.data(), entries.size() * 8, off_t(reinterpret_cast<std::uintptr_t>(start) / page * 8));
    ::close(pagemap);
    std::size_t present = 0;
    for (ssize_t i = 0; i < read / 8; ++i)
        present += (entries[std::size_t(i)] >> 63) & 1;
    return present;
}

} // namespace

TEST(WorkingSetTest, HandsBackOnlyTheCodePagesTouchedSinceAndTheyReadBackTheSame)
{
    MappedCode before(16);
    MappedCode after(64);
    ASSERT_TRUE(before.valid() && after.valid());
    ASSERT_TRUE(before.readsAsTheFile());
    const WorkingSet mark = WorkingSet::codeInMemory();
    ASSERT_TRUE(after.readsAsTheFile());

    const std::size_t pages = after.length() / std::size_t(::sysconf(_SC_PAGESIZE));
    ASSERT_EQ(presentPages(after.bytes(), after.length()), pages);
    ASSERT_EQ(presentPages(before.bytes(), before.length()), 16u);

    EXPECT_GE(WorkingSet::releaseCodeSince(mark), after.length());
    // The pages touched since the mark are out; those in before it stay.
    EXPECT_EQ(presentPages(after.bytes(), after.length()), 0u);
    EXPECT_EQ(presentPages(before.bytes(), before.length()), 16u);
    // And they come back from the file as they were.
    EXPECT_TRUE(after.readsAsTheFile());
    EXPECT_EQ(presentPages(after.bytes(), after.length()), pages);
}

TEST(WorkingSetTest, AMappingWithAPatchedPageIsLeftWhole)
{
    MappedCode patched(8);
    ASSERT_TRUE(patched.valid());
    const WorkingSet mark = WorkingSet::codeInMemory();
    ASSERT_EQ(::mprotect(patched.bytes(), patched.length(), PROT_READ | PROT_WRITE), 0);
    patched.bytes()[0] = char(patched.bytes()[0] + 1);
    ASSERT_EQ(::mprotect(patched.bytes(), patched.length(), PROT_READ | PROT_EXEC), 0);
    const char first = patched.bytes()[0];
    for (std::size_t at = 0; at < patched.length(); at += 4096)
        (void)*static_cast<volatile char *>(patched.bytes() + at);

    WorkingSet::releaseCodeSince(mark);
    // Dropping the private copy would have read the file's byte back.
    EXPECT_EQ(patched.bytes()[0], first);
}
