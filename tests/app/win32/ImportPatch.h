#pragma once

// Puts a function of the test in the place of one that this program
// imports from a system DLL, for as long as the patch lives: the program's
// import table entries that hold the system's function hold the
// replacement instead. The back end is linked into the program, so its
// calls reach the replacement; the system's own calls do not. For the
// failures the system almost never gives (a window or a font it cannot
// make) and for watching what the back end hands the system.

#include <windows.h>

#include <vector>

class ImportPatch {
public:
    ImportPatch(const char* dll, const char* function, const void* replacement)
    {
        original_ = reinterpret_cast<const void*>(::GetProcAddress(::GetModuleHandleA(dll), function));
        auto* base = reinterpret_cast<BYTE*>(::GetModuleHandleA(nullptr));
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
        const IMAGE_DATA_DIRECTORY& imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        if (!original_ || !imports.VirtualAddress)
            return;
        for (auto* from = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); from->Name;
             ++from) {
            for (auto* slot = reinterpret_cast<const void**>(base + from->FirstThunk); *slot; ++slot) {
                if (*slot == original_)
                    slots_.push_back(slot);
            }
        }
        for (const void** slot : slots_)
            Write(slot, replacement);
    }
    ~ImportPatch()
    {
        for (const void** slot : slots_)
            Write(slot, original_);
    }
    ImportPatch(const ImportPatch&) = delete;
    ImportPatch& operator=(const ImportPatch&) = delete;

    // False if the program does not import the function: the patch would
    // change nothing, and a check resting on it would prove nothing.
    bool Applied() const { return !slots_.empty(); }

    // The system's own function, for the replacement to pass calls on to.
    template <class Function> Function Original() const { return reinterpret_cast<Function>(original_); }

private:
    static void Write(const void** slot, const void* value)
    {
        DWORD protection = 0;
        ::VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
        *slot = value;
        ::VirtualProtect(slot, sizeof *slot, protection, &protection);
    }

    const void* original_ = nullptr;
    std::vector<const void**> slots_;
};
