// A stand-in CAD for the Windows tests: an out-of-process automation
// server that puts one object into the running object table under a class
// id and serves it through IDispatch, with type information per object
// type as a CAD's type library gives it.
//   talvo_testcad.exe <{class id}> <ready event name> [test|host] [plain] [window]
// "test" serves the test object, "host" the drawing host's application;
// "plain" leaves out the type info; "window" shows the host's texts.
#include "testobjects.h"

#include "cad/com/dispatchserver.h"

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

#include <cwchar>
#include <map>
#include <memory>
#include <string>
#include <vector>

#ifdef TALVO_HAVE_CADHOST
#include "cadhost/members.h"
#include "hostserver.h"
#include "serverwindow.h"
#include "typedserver.h"
#endif

namespace {

// The members each type lists in its type info: the host's types as their
// member tables describe them, the control calls of the hosted
// application, and the test object's.
std::vector<std::u16string> typeMembers(std::u16string_view type)
{
    static const std::map<std::u16string_view, std::vector<std::u16string>> own = {
        {u"ControlledApplication",
         {u"TalvoReset", u"TalvoAddDrawing", u"TalvoActivateDrawing", u"TalvoAddLayer", u"TalvoAddText",
          u"TalvoAddBlock", u"TalvoAddInsert", u"TalvoAttributeOf", u"TalvoQueuePicks", u"TalvoQueueSubEntity",
          u"TalvoTextOf", u"TalvoUndoSteps", u"TalvoSelectionSetNames", u"TalvoViewCentre", u"TalvoQuit"}},
        {u"TestObject",
         {u"Name", u"Value", u"Echo", u"TypeOf", u"IsByRef", u"ArgCount", u"Child", u"IsChild", u"GetSubEntity",
          u"Swap", u"Fail", u"FailWith", u"Busy", u"Calls", u"Die", u"Quit"}},
    };
    std::vector<std::u16string> out;
#ifdef TALVO_HAVE_CADHOST
    for (const cadhost::MemberInfo &m :
         cadhost::typeMembers(type == u"ControlledApplication" ? u"ApplicationObject" : type))
        out.emplace_back(m.name);
#endif
    if (auto it = own.find(type); it != own.end())
        out.insert(out.end(), it->second.begin(), it->second.end());
    return out;
}

}  // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc < 3)
        return 2;
    CLSID clsid{};
    if (FAILED(CLSIDFromString(argv[1], &clsid)))
        return 2;
    bool host = false, typed = false, plain = false, window = false;
    for (int i = 3; i < argc; ++i) {
        typed = typed || std::wcscmp(argv[i], L"typed") == 0;
        host = host || typed || std::wcscmp(argv[i], L"host") == 0;
        plain = plain || std::wcscmp(argv[i], L"plain") == 0;
        window = window || std::wcscmp(argv[i], L"window") == 0;
    }
    cad::com::DispatchServer::setTypeInfoEnabled(!plain);
    cad::com::DispatchServer::setTypeMembers(typeMembers);
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 1;
    int rc = 0;
    {
        std::shared_ptr<cad::Dispatch> root;
        IDispatch *object = nullptr;
#ifdef TALVO_HAVE_CADHOST
        std::unique_ptr<wintest::HostServer> hostServer;
        std::unique_ptr<wintest::ServerWindow> serverWindow;
        std::unique_ptr<wintest::TypedServer> typedServer;
        if (host) {
            hostServer = std::make_unique<wintest::HostServer>();
            root = hostServer->application();
            if (window)
                serverWindow = std::make_unique<wintest::ServerWindow>(hostServer->host());
        }
        if (typed) {
            typedServer = std::make_unique<wintest::TypedServer>(cad::Object(root));
            if (!typedServer->ok())
                return 5;
            object = typedServer->application();
        }
#else
        (void)window;
        (void)typed;
#endif
        if (!root) {
            if (host)
                return 4;
            root = wintest::makeTestObject();
        }
        if (!object)
            object = cad::com::DispatchServer::wrap(root);
        DWORD cookie = 0;
        if (FAILED(RegisterActiveObject(object, clsid, ACTIVEOBJECT_STRONG, &cookie))) {
            rc = 1;
        } else {
            if (HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[2])) {
                SetEvent(ready);
                CloseHandle(ready);
            }
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            RevokeActiveObject(cookie, nullptr);
        }
        CoDisconnectObject(object, 0);
        object->Release();
    }
    cad::com::DispatchServer::releaseTypeInfos();
    CoUninitialize();
    return rc;
}
