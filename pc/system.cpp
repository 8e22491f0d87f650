// Stub until the host figures land.
#include "pc/system.h"

namespace pc {

HostSystem::HostSystem() = default;
int64_t HostSystem::LargestFreeBlock() { return 640 * 1024 * 1024LL; }
std::string HostSystem::DriveFolder(char) { return {}; }
std::optional<DriveFigures> HostSystem::DriveSpace(char) { return std::nullopt; }
std::optional<EmsFigures> HostSystem::Ems() { return std::nullopt; }
std::optional<uint64_t> HostSystem::XmsFreeBytes() { return std::nullopt; }

}  // namespace pc
