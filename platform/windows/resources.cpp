// Module instances and their resources: each module (the library, the demo)
// registers its dialog templates (by name or number) and its string table as C++
// data under its instance handle; DialogBox and LoadString find them there. Also
// the bounded wsprintf and the procedure-instance stand-ins.
#include "platform/windows/internal.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace win {

namespace {

// Keeps one process-wide list of modules, where a handle is a position counted from one.
// Registration appends pointers to the caller's tables to the module under that handle; lookups
// walk the same lists backwards, so a later entry hides an earlier one. The tables are not copied
// and must outlive every lookup. Modules are not removed, so a handle stays good once given.
struct Module {
    std::string name;
    std::vector<const DialogTemplate *> templates;
    std::vector<const StringResource *> strings;
};

std::vector<Module> &modules()
{
    // Built on first use, so registrations run by static constructors in other files find the list
    // ready whatever their order.
    static std::vector<Module> list;
    return list;
}

// Gives null for zero and for handles past the end. The pointer lasts only until GetModuleInstance
// adds a module, since growth may move the elements.
Module *moduleOf(HINSTANCE instance)
{
    auto &list = modules();
    if (instance == 0 || instance > list.size())
        return nullptr;
    return &list[instance - 1];
}

bool sameNameNoCase(const char *a, const char *b)
{
    if (!a || !b)
        return false;
    for (; *a && *b; ++a, ++b)
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

}  // namespace

// Finds or creates: with two modules listed, a new name gets handle 3, and asking again in another
// letter case gives 3 too. A null name is looked up as an empty one.
HINSTANCE GetModuleInstance(const char *moduleName)
{
    auto &list = modules();
    const char *name = moduleName ? moduleName : "";
    for (size_t i = 0; i < list.size(); ++i)
        if (sameNameNoCase(list[i].name.c_str(), name))
            return static_cast<HINSTANCE>(i + 1);
    Module m;
    m.name = name;
    list.push_back(m);
    return static_cast<HINSTANCE>(list.size());
}

const char *GetModuleName(HINSTANCE instance)
{
    Module *m = moduleOf(instance);
    return m ? m->name.c_str() : "";
}

void RegisterDialogTemplates(HINSTANCE instance, const DialogTemplate *templates, size_t count)
{
    Module *m = moduleOf(instance);
    if (!m || !templates)
        return;
    for (size_t i = 0; i < count; ++i)
        m->templates.push_back(&templates[i]);
}

void RegisterStringTable(HINSTANCE instance, const StringResource *strings, size_t count)
{
    Module *m = moduleOf(instance);
    if (!m || !strings)
        return;
    for (size_t i = 0; i < count; ++i)
        m->strings.push_back(&strings[i]);
}

// The name is either text or, when IS_INTRESOURCE holds, a number carried in the pointer, which
// must not be read as a string. A number matches only templates that have no name.
const DialogTemplate *FindDialogTemplate(HINSTANCE instance, const char *name)
{
    Module *m = moduleOf(instance);
    if (!m)
        return nullptr;
    // Later registrations win, so search from the end.
    for (auto it = m->templates.rbegin(); it != m->templates.rend(); ++it) {
        const DialogTemplate *t = *it;
        if (IS_INTRESOURCE(name)) {
            if (!t->name && t->number == static_cast<WORD>(reinterpret_cast<uintptr_t>(name)))
                return t;
        } else if (t->name && sameNameNoCase(t->name, name)) {
            return t;
        }
    }
    return nullptr;
}

ResourceRegistration::ResourceRegistration(const char *moduleName, const DialogTemplate *templates,
                                           size_t templateCount, const StringResource *strings, size_t stringCount)
{
    // The handle must exist first, because both registrations silently ignore one they cannot
    // find.
    HINSTANCE instance = GetModuleInstance(moduleName);
    RegisterDialogTemplates(instance, templates, templateCount);
    RegisterStringTable(instance, strings, stringCount);
}

int16_t LoadString(HINSTANCE instance, UINT id, char *buffer, int16_t size)
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = 0;
    Module *m = moduleOf(instance);
    if (!m)
        return 0;
    for (auto it = m->strings.rbegin(); it != m->strings.rend(); ++it) {
        if ((*it)->id != id || !(*it)->text)
            continue;
        // One byte is kept for the terminator: "Cancel" into size 5 stores "Canc" and returns 4.
        size_t n = std::min<size_t>(std::strlen((*it)->text), static_cast<size_t>(size) - 1);
        std::memcpy(buffer, (*it)->text, n);
        buffer[n] = 0;
        return static_cast<int16_t>(n);
    }
    return 0;
}

int16_t wsprintf(char *buffer, int16_t size, const char *format, ...)
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = 0;
    if (!format)
        return 0;
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(buffer, static_cast<size_t>(size), format, args);
    va_end(args);
    if (written < 0) {
        buffer[0] = 0;
        return 0;
    }
    // vsnprintf reports the full length even when it cut the text: 12 characters into size 8 leave
    // 7 stored, and 7 is returned.
    return static_cast<int16_t>(written < size ? written : size - 1);
}

DLGPROC MakeProcInstance(DLGPROC procedure, HINSTANCE) { return procedure; }
WNDPROC MakeProcInstance(WNDPROC procedure, HINSTANCE) { return procedure; }
void FreeProcInstance(DLGPROC) {}

}  // namespace win
