/*
 * Finds the per-user configuration folder and turns errno values into text. The folder is chosen
 * in this order: an override set by SetConfigDir, then an absolute XDG_CONFIG_HOME, then the home
 * folder.
 */
#include "platform/SysInfo.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace {

std::string& ConfigOverride()
{
    static std::string path;
    return path;
}

std::string HomeDir()
{
    // A non-empty HOME wins; otherwise the password entry of the real user is used, and failing
    // that the current folder.
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return ".";
}

} // namespace

std::string SystemErrorMessage(int code)
{
    const char* text = ::strerrordesc_np(code);
    return text ? std::string(text) : std::string();
}

std::string ConfigDir()
{
    if (!ConfigOverride().empty())
        return ConfigOverride();
    // Only an absolute XDG_CONFIG_HOME counts; a relative one falls through to the home folder.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/kvo";
    return HomeDir() + "/.config/kvo";
}

void SetConfigDir(std::string path) { ConfigOverride() = std::move(path); }

bool CreateConfigDir()
{
    std::error_code ec;
    const std::filesystem::path dir(ConfigDir());
    // The creation error is ignored: the result rests only on whether the folder exists
    // afterwards, so a folder that already exists gives true.
    std::filesystem::create_directories(dir, ec);
    return std::filesystem::is_directory(dir, ec);
}
