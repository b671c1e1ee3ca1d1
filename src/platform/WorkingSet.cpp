/*
 * Reads the kernel's files about this process to learn which pages of file-backed executable
 * mappings are present, and drops those that came in after an earlier snapshot. readCode() does
 * the reading for the public methods: codeInMemory() keeps its result by start address,
 * codeBytesInMemory() counts the present pages, and releaseCodeSince() reads afresh and compares
 * with the snapshot. The snapshot has to be taken before the work whose pages are to be released.
 */
#include "platform/WorkingSet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace kivo {

namespace {

std::size_t pageSize()
{
    return std::size_t(::sysconf(_SC_PAGESIZE));
}

// Which pages of [start, end) are mapped in this process, from its page map (the
// present bit needs no privilege).
std::vector<bool> presentPages(int pagemap, std::uintptr_t start, std::uintptr_t end)
{
    const std::size_t page = pageSize();
    std::vector<bool> present;
    present.reserve((end - start) / page);
    std::vector<std::uint64_t> entries(4096);
    for (std::uintptr_t at = start; at < end;) {
        const std::size_t count = std::min<std::size_t>(entries.size(), (end - at) / page);
        // The page map holds one 8-byte entry per virtual page: with 4096-byte pages, address
        // 0x400000 is page 1024 and its entry starts at byte 8192.
        const ssize_t read = ::pread(pagemap, entries.data(), count * 8, off_t(at / page * 8));
        if (read <= 0)
            break;
        for (ssize_t i = 0; i < read / 8; ++i)
            present.push_back((entries[std::size_t(i)] >> 63) & 1);
        at += std::uintptr_t(read / 8) * page;
    }
    // A read that fails or ends early leaves the remaining pages marked absent, so callers can
    // still index by page number over the whole mapping.
    present.resize((end - start) / page, false);
    return present;
}

} // namespace

QList<WorkingSet::Mapping> WorkingSet::readCode()
{
    QList<Mapping> mappings;
    // Read to the end, not by size: the kernel's files say they are empty.
    FILE *smaps = std::fopen("/proc/self/smaps", "re");
    const int pagemap = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (smaps && pagemap >= 0) {
        char line[4096];
        Mapping *current = nullptr;
        while (std::fgets(line, sizeof line, smaps)) {
            unsigned long long start = 0;
            unsigned long long end = 0;
            char permissions[5] = {};
            unsigned long long offset = 0;
            char device[16] = {};
            unsigned long long inode = 0;
            int consumed = 0;
            // Six fields make a mapping's header line; %n is not counted and the file name is
            // optional. A detail line such as "Anonymous: 8 kB" gets no further than its A, read
            // as a hex digit, and falls through.
            if (std::sscanf(line, "%llx-%llx %4s %llx %15s %llu %n", &start, &end, permissions, &offset, device, &inode,
                            &consumed)
                >= 6) {
                // Cleared at each header, so the detail lines of a skipped mapping are not
                // credited to the last one kept.
                current = nullptr;
                // Executable pages of a file; not the kernel's own pages, not anonymous code.
                if (std::strcmp(permissions, "r-xp") == 0 && inode != 0) {
                    Mapping mapping;
                    mapping.start = std::uintptr_t(start);
                    mapping.end = std::uintptr_t(end);
                    mapping.file = QString::fromLocal8Bit(line + consumed).trimmed();
                    mappings.append(std::move(mapping));
                    // append() may move the elements, but the pointer is reset at the next header,
                    // before anything more is appended.
                    current = &mappings.last();
                }
                continue;
            }
            unsigned long long kilobytes = 0;
            if (current && std::sscanf(line, "Anonymous: %llu kB", &kilobytes) == 1 && kilobytes > 0)
                current->privateCopies = true;
        }
        for (Mapping &mapping : mappings)
            mapping.present = presentPages(pagemap, mapping.start, mapping.end);
    }
    if (pagemap >= 0)
        ::close(pagemap);
    if (smaps)
        std::fclose(smaps);
    return mappings;
}

WorkingSet WorkingSet::codeInMemory()
{
    WorkingSet set;
    for (Mapping &mapping : readCode())
        set.m_mappings.emplace(mapping.start, std::move(mapping));
    return set;
}

std::size_t WorkingSet::codeBytesInMemory()
{
    std::size_t pages = 0;
    for (const Mapping &mapping : readCode())
        pages += std::size_t(std::count(mapping.present.begin(), mapping.present.end(), true));
    return pages * pageSize();
}

std::size_t WorkingSet::releaseCodeSince(const WorkingSet &before)
{
    const std::size_t page = pageSize();
    std::size_t released = 0;
    for (const Mapping &mapping : readCode()) {
        // A private copy (a patched page) would be lost; such a mapping is left whole.
        if (mapping.privateCopies)
            continue;
        const auto earlier = before.m_mappings.find(mapping.start);
        // A mapping the snapshot lacks, or whose end or file has changed, counts as wholly new.
        // The equal bounds also keep the index within the earlier page list.
        const bool same = earlier != before.m_mappings.end() && earlier->second.end == mapping.end
                          && earlier->second.file == mapping.file;
        const auto wasPresent = [&](std::size_t index) { return same && earlier->second.present[index]; };
        // Runs of pages in now and not before, one call each.
        for (std::size_t index = 0; index < mapping.present.size();) {
            if (!mapping.present[index] || wasPresent(index)) {
                ++index;
                continue;
            }
            std::size_t last = index;
            while (last + 1 < mapping.present.size() && mapping.present[last + 1] && !wasPresent(last + 1))
                ++last;
            // With pages 1 to 3 present now and only page 1 in the snapshot, the run is 2 to 3:
            // 8192 bytes from start + 8192 when pages are 4096 bytes.
            const std::size_t length = (last - index + 1) * page;
            if (::madvise(reinterpret_cast<void *>(mapping.start + index * page), length, MADV_DONTNEED) == 0)
                released += length;
            index = last + 1;
        }
    }
    return released;
}

} // namespace kivo
