#pragma once

#include "ui/WindowExchange.h"

namespace mirelan {

// The window's sync and import from the exchange library, which is loaded
// at the first call that needs it: loading Qt Network and libical costs every
// start that syncs and imports nothing.
class LoadedExchange final : public WindowExchange {
public:
    bool HasSyncAccount(const DataRoot& root, std::string* error) override;
    void Sync(const DataRoot& root, const Clock& clock, const std::string& password, WindowSyncHost& host,
              WindowSyncOutcome& outcome) override;
    bool KeepPassword(const DataRoot& root, const std::string& password, std::string* error) override;
    bool ReadAccount(const DataRoot& root, WindowAccountForm& form) override;
    void CheckAccount(const WindowAccountForm& form, WindowAccountCheck& check) override;
    bool SaveAccount(const DataRoot& root, const WindowAccountForm& form, std::string* notes, std::string* error) override;
    bool ForgetAccount(const DataRoot& root, std::string* error) override;
    bool ReadyToImport(std::string* reason) override;
    void Import(const DataRoot& root, const Clock& clock, const std::string& file, bool dryRun,
                WindowImportOutcome& outcome) override;
};

}  // namespace mirelan
