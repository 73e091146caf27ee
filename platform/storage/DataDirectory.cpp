// Resolving and creating the data folder from an explicit folder or the XDG environment.
#include "platform/storage/DataDirectory.h"

#include "platform/log/Log.h"

#include <fmt/format.h>

#include <cstdlib>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

namespace platform
{
namespace
{
namespace fs = std::filesystem;

// Only absolute values count: a relative one would move with the working folder.
fs::path AbsoluteVariable(const char* name)
{
    const char* value = std::getenv(name);
    // An unset variable, an empty one and a relative one such as "data" all give an empty path,
    // which callers take as "try the next source".
    if (value == nullptr || value[0] != '/')
        return {};
    return fs::path(value);
}

fs::path HomeFolder()
{
    fs::path home = AbsoluteVariable("HOME");
    if (!home.empty())
        return home;
    // The record belongs to the C library and a later lookup may overwrite it, so the folder is
    // copied into a path before returning.
    const passwd* account = ::getpwuid(::getuid());
    if (account != nullptr && account->pw_dir != nullptr && account->pw_dir[0] == '/')
        return fs::path(account->pw_dir);
    return {};
}
} // namespace

std::filesystem::path DataDirectory::Resolve(const std::filesystem::path& explicitFolder)
{
    if (!explicitFolder.empty())
    {
        std::error_code error;
        fs::path absolute = fs::absolute(explicitFolder, error);
        // From /home/me, "saves/../data" becomes /home/me/data, worked out on the text alone. If
        // the working folder cannot be determined, the path comes back as given and may still be
        // relative.
        return error ? explicitFolder : absolute.lexically_normal();
    }

    const fs::path dataHome = AbsoluteVariable("XDG_DATA_HOME");
    if (!dataHome.empty())
        return dataHome / kFolderName;

    const fs::path home = HomeFolder();
    if (home.empty())
        return {};
    return home / ".local" / "share" / kFolderName;
}

DataDirectory::Prepared DataDirectory::Create(const std::filesystem::path& explicitFolder)
{
    Prepared prepared{Resolve(explicitFolder), {}};
    if (prepared.folder.empty())
        prepared.error =
            "No data folder: neither XDG_DATA_HOME nor HOME names an absolute folder; pass a data "
            "folder explicitly";
    else
    {
        std::error_code error;
        fs::create_directories(prepared.folder, error);
        // The return value of create_directories is false for a folder that already exists, so
        // success is judged by the error code and by what now stands at the path.
        if (!error && !fs::is_directory(prepared.folder, error))
            error = std::make_error_code(std::errc::not_a_directory);
        if (error)
            prepared.error = fmt::format("Data folder \"{}\" cannot be created ({})",
                                         prepared.folder.string(), error.message());
    }

    // Both failures meet here. After a failed creation the folder is still filled in, so callers
    // must test IsReady, not whether the folder is empty.
    if (!prepared.IsReady())
        Log::Error(prepared.error);
    return prepared;
}
} // namespace platform
