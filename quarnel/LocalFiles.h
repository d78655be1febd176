#pragma once

#include "TextIndex.h"

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

namespace quarnel::SnapshotExport {

// Whether a regular file is at a path. Libraries often point at a drive that
// is not connected: once a folder is found missing, it answers for every
// later file in it without asking the file system again.
class LocalFiles
{
public:
    // path: SQLite text, NUL-terminated
    bool isFile(std::string_view path)
    {
        const size_t slash = path.rfind('/');
        const std::string_view folder = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
        struct stat info;
        if (!folder.empty()) {
            auto [known, added] = m_folders.insert(folder);
            if (added) {
                // Where the folder cannot be reached, no file inside it can:
                // one look answers for all of them.
                m_name.assign(folder);
                m_missing.push_back(::stat(m_name.c_str(), &info) != 0);
            }
            if (m_missing[known])
                return false;
        }
        return ::stat(path.data(), &info) == 0 && S_ISREG(info.st_mode);
    }

private:
    TextIndex m_folders;
    std::vector<bool> m_missing; // by folder number
    std::string m_name;
};

} // namespace quarnel::SnapshotExport
