/*
 * Turns a file name into a path below one root. A rescan indexes the files lying directly in the
 * folders; a lookup checks the name, asks the index, then probes the disk folder by folder in list
 * order. The index is swapped whole under a mutex, but root_ and folders_ are read without it, so
 * they must not change while another thread is looking something up.
 */
#include "engine/resources/SearchPaths.h"

#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace engine {

SearchPaths::SearchPaths(std::string root) : root_(std::move(root)) {}

bool SearchPaths::staysInside(const std::string& relative) {
    if (relative.empty())
        return false;
    fs::path p(relative);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory())
        return false;
    // Whole parts are compared: "a..b.png" passes, while "a/../b.png" is refused although it would
    // end up inside the root.
    for (const fs::path& part : p)
        if (part == "..")
            return false;
    return true;
}

void SearchPaths::setRoot(std::string root) {
    root_ = std::move(root);
    if (!folders_.empty())
        rescan();
}

void SearchPaths::setSearchPaths(const std::vector<std::string>& folders) {
    folders_.clear();
    for (const std::string& f : folders) {
        if (!staysInside(f)) {
            log("search path \"%s\" dropped: it must be a folder under the resource root",
                f.c_str());
            continue;
        }
        folders_.push_back(f);
    }
    rescan();
}

void SearchPaths::rescan() {
    auto listing = std::make_shared<Listing>();
    auto list = [&](const fs::path& folder) {
        std::error_code ec;
        // A folder that is missing or unreadable sets ec and adds nothing; no exception leaves the
        // scan.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code fileEc;
            // try_emplace keeps the first entry: with "a" listed before "b" and x.png in both, the
            // path in "a" stays.
            if (it->is_regular_file(fileEc))
                listing->try_emplace(it->path().filename().string(), it->path().string());
        }
    };
    if (folders_.empty())
        list(fs::path(root_));
    for (const std::string& folder : folders_)
        list(fs::path(root_) / folder);
    std::lock_guard lock(listingMutex_);
    listing_ = std::move(listing);
}

std::string SearchPaths::listed(const std::string& name) const {
    std::shared_ptr<const Listing> listing;
    {
        // The copied pointer keeps this listing alive if a rescan replaces it, so the search below
        // needs no lock.
        std::lock_guard lock(listingMutex_);
        listing = listing_;
    }
    if (!listing)
        return {};
    auto it = listing->find(name);
    return it == listing->end() ? std::string() : it->second;
}

std::string SearchPaths::fullPath(const std::string& name) const {
    std::string why;
    std::string path = find(name, why);
    // A plain miss stays silent; only a refused name is logged.
    if (path.empty() && !staysInside(name))
        log("file \"%s\": %s", name.c_str(), why.c_str());
    return path;
}

std::string SearchPaths::find(const std::string& name, std::string& why) const {
    if (!staysInside(name)) {
        why = "refused: the name must stay under the resource root";
        return {};
    }
    // The listing's keys have no folder part, so a name like "ui/a.png" goes on to the disk
    // probes.
    if (std::string path = listed(name); !path.empty())
        return path;
    auto holds = [](const fs::path& p) {
        std::error_code ec;
        return fs::is_regular_file(p, ec);
    };
    if (folders_.empty()) {
        fs::path p = fs::path(root_) / name;
        if (holds(p))
            return p.string();
    }
    for (const std::string& folder : folders_) {
        fs::path p = fs::path(root_) / folder / name;
        if (holds(p))
            return p.string();
    }
    why = "not found in the search paths";
    return {};
}

}  // namespace engine
