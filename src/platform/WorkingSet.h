#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <map>
#include <vector>

namespace kivo {

// The program's code pages held in memory. A desktop window touches a great deal of
// code to draw (the widgets, the fonts, a software GL driver compiling its shaders), and
// those pages stay mapped long after the window has gone. Marking which code pages are
// in before the window opens lets the client hand back, once it closes, those it
// touched since: they are clean pages of the files on disk, so the system keeps them in
// its cache and maps them again on the next use at the cost of a page fault.
class WorkingSet
{
public:
    // The executable pages of mapped files that are in memory now.
    static WorkingSet codeInMemory();

    // Unmaps the executable file pages in memory now that were not in `before`, in
    // mappings that hold no private copy of a page (only those read back the same from
    // the file); the number of bytes handed back.
    static std::size_t releaseCodeSince(const WorkingSet &before);

    // The executable pages of mapped files in memory now, in bytes.
    static std::size_t codeBytesInMemory();

private:
    struct Mapping
    {
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
        QString file;
        bool privateCopies = false;
        std::vector<bool> present;
    };

    static QList<Mapping> readCode();

    // By start address.
    std::map<std::uintptr_t, Mapping> m_mappings;
};

} // namespace kivo
