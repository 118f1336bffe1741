// Writing a whole file so that a reader finds either the old contents or the new, never a part.
//
// The bytes go to a temporary file in the same folder, "NAME.tmp-" and eight hex digits, made
// new and exclusively (nothing already at that name is opened: not a link, which would lead the
// bytes elsewhere, nor a FIFO, which would wait for a reader forever); it is synced and renamed
// over NAME. A name that is taken is passed over for the next one. The same on Windows, where the
// temporary is created with CREATE_NEW and moved with MoveFileExW.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace FileWrite {
constexpr std::size_t kNamesTried = 16;  // taken names passed over before a write gives up

// Makes `bytes` the whole of the file at `path`. False with the reason in `error` when it cannot
// be done; the file is then as it was and no temporary is left behind.
bool replace(const std::string& path, std::string_view bytes, std::string& error);

// The temporary names the next writes of `path` will try first, in order (tests put obstacles
// at them).
std::vector<std::string> nextTemporaries(const std::string& path, std::size_t count);

// Whether `name` is a temporary that a write of the file named `target` makes or made: this
// library's "TARGET.tmp-XXXXXXXX", and the plain "TARGET.tmp" of earlier versions.
bool isTemporaryOf(const std::string& name, const std::string& target);

// Removes from `folder` the temporaries that writes interrupted by a kill left behind, of the
// files whose names `isTarget` accepts; folders and other files are left alone. The names removed.
std::vector<std::string> removeStaleTemporaries(const std::string& folder,
                                                const std::function<bool(const std::string& target)>& isTarget);
}  // namespace FileWrite
