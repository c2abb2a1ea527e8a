#pragma once

// Stands in for the sync engine's own header until its branch is merged.
#include "platform/DataRoot.h"

namespace mirelan::sync {

class LocalSide {
public:
    virtual ~LocalSide() = default;
};

class FolderLocalSide : public LocalSide {
public:
    explicit FolderLocalSide(const DataRoot& root) : m_root(root) {}
    const DataRoot& m_root;
};

}  // namespace mirelan::sync
