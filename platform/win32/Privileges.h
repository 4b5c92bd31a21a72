#pragma once
// Users and privileges of the running process. An administrator is a user whose
// effective uid is 0 or who belongs to the administrators' group (configurable,
// "sudo" unless set); privileges are the process's capabilities.
#include <string>

namespace Rux
{

// The group whose members count as administrators.
void SetAdministratorGroup(const std::string& group);
std::string GetAdministratorGroup();

// From the process's own credentials (effective uid, effective and supplementary
// groups). A failing system call throws its errno as uint32_t.
bool ProcessIsAdministrator();
// From the account database (the user of the effective uid and the members of
// the group); false on any failure.
bool AccountIsAdministrator();

enum class Capability
{
    SetSystemTime,
    RaisePriority
};
// Whether the capability is in the process's permitted set (raised or not).
bool HasCapability(Capability capability);

} // namespace Rux
