// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
//
// A session manager of the X11 session protocol (XSMP), as small as a test needs: it
// listens on local ICE sockets only, prints the value for SESSION_MANAGER as its first line,
// takes one client and then works from commands on standard input, one a line:
//   save local|global|both        SaveYourself without shutdown (a checkpoint, "save session")
//   shutdown local|global|both    SaveYourself with shutdown (the first step of a logout)
//   die                           Die (the logout goes on)
// and reports on standard output: "registered", "done 1" (or "done 0") for SaveYourselfDone,
// "closed" when the client closes its connection. After a save without shutdown it sends
// SaveComplete, as a session manager does. It ends at the end of its input.

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

SmsConn client = nullptr;
IceConn clientIce = nullptr;
bool lastSaveWasShutdown = false;

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// Only the local transports are kept and only this user's connections (see main).
Bool acceptLocal(char *)
{
    return True;
}

// libICE's default ends the process on a broken connection.
void ignoreIoError(IceConn) {}

bool fromThisUser(IceConn conn)
{
    ucred peer = {};
    socklen_t length = sizeof peer;
    return getsockopt(IceConnectionNumber(conn), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
           peer.uid == getuid();
}

Status registerClient(SmsConn conn, SmPointer, char *previousId)
{
    std::free(previousId);
    char *id = SmsGenerateClientID(conn);
    if (!id)
        return 0;
    SmsRegisterClientReply(conn, id);
    std::free(id);
    say("registered");
    return 1;
}

void interactRequest(SmsConn conn, SmPointer, int)
{
    SmsInteract(conn);
}

void interactDone(SmsConn, SmPointer, Bool) {}

void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}

void saveYourselfPhase2Request(SmsConn conn, SmPointer)
{
    SmsSaveYourselfPhase2(conn);
}

void saveYourselfDone(SmsConn conn, SmPointer, Bool success)
{
    say(success ? "done 1" : "done 0");
    if (!lastSaveWasShutdown)
        SmsSaveComplete(conn);
}

void closeConnection(SmsConn conn, SmPointer, int count, char **reasons)
{
    SmFreeReasons(count, reasons);
    IceCloseConnection(SmsGetIceConnection(conn));
    SmsCleanUp(conn);
    client = nullptr;
    clientIce = nullptr;
    say("closed");
}

void setProperties(SmsConn, SmPointer, int count, SmProp **props)
{
    for (int i = 0; i < count; ++i)
        SmFreeProperty(props[i]);
    std::free(props);
}

void deleteProperties(SmsConn, SmPointer, int count, char **names)
{
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

void getProperties(SmsConn conn, SmPointer)
{
    SmsReturnProperties(conn, 0, nullptr);
}

Status newClient(SmsConn conn, SmPointer, unsigned long *mask, SmsCallbacks *callbacks, char **)
{
    client = conn;
    std::memset(callbacks, 0, sizeof *callbacks);
    callbacks->register_client.callback = registerClient;
    callbacks->interact_request.callback = interactRequest;
    callbacks->interact_done.callback = interactDone;
    callbacks->save_yourself_request.callback = saveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = saveYourselfPhase2Request;
    callbacks->save_yourself_done.callback = saveYourselfDone;
    callbacks->close_connection.callback = closeConnection;
    callbacks->set_properties.callback = setProperties;
    callbacks->delete_properties.callback = deleteProperties;
    callbacks->get_properties.callback = getProperties;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
            SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
            SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    return 1;
}

int saveType(const std::string &word)
{
    if (word == "global")
        return SmSaveGlobal;
    if (word == "both")
        return SmSaveBoth;
    return SmSaveLocal;
}

void command(const std::string &line)
{
    if (!client) {
        say("no client");
        return;
    }
    const std::string::size_type space = line.find(' ');
    const std::string verb = line.substr(0, space);
    const std::string type = space == std::string::npos ? std::string() : line.substr(space + 1);
    if (verb == "save" || verb == "shutdown") {
        lastSaveWasShutdown = verb == "shutdown";
        SmsSaveYourself(client, saveType(type), lastSaveWasShutdown, SmInteractStyleNone, False);
    } else if (verb == "die") {
        SmsDie(client);
    } else {
        say("unknown command");
    }
}

} // namespace

int main()
{
    char error[256] = {};
    IceSetIOErrorHandler(ignoreIoError);
    // A client that ends without closing leaves a socket that must not end us on a write.
    std::signal(SIGPIPE, SIG_IGN);
    if (!SmsInitialize("orvanta-tests", "1", newClient, nullptr, acceptLocal, sizeof error,
                       error)) {
        std::fprintf(stderr, "xsmp_manager: %s\n", error);
        return 1;
    }
    int count = 0;
    IceListenObj *listeners = nullptr;
    if (!IceListenForConnections(&count, &listeners, sizeof error, error)) {
        std::fprintf(stderr, "xsmp_manager: %s\n", error);
        return 1;
    }
    // ICE listens on TCP too; a test has no business on the network, so those go at once.
    // IceFreeListenObjs frees the array it is given as well.
    auto *local = static_cast<IceListenObj *>(std::calloc(size_t(count), sizeof(IceListenObj)));
    auto *remote = static_cast<IceListenObj *>(std::calloc(size_t(count), sizeof(IceListenObj)));
    int localCount = 0;
    int remoteCount = 0;
    for (int i = 0; i < count; ++i) {
        char *name = IceGetListenConnectionString(listeners[i]);
        const bool isLocal =
            std::strncmp(name, "local/", 6) == 0 || std::strncmp(name, "unix/", 5) == 0;
        std::free(name);
        if (isLocal) {
            IceSetHostBasedAuthProc(listeners[i], acceptLocal);
            local[localCount++] = listeners[i];
        } else {
            remote[remoteCount++] = listeners[i];
        }
    }
    std::free(listeners);
    IceFreeListenObjs(remoteCount, remote);
    if (localCount == 0) {
        std::fprintf(stderr, "xsmp_manager: no local transport\n");
        return 1;
    }
    char *ids = IceComposeNetworkIdList(localCount, local);
    say(ids);
    std::free(ids);

    std::string pending;
    for (;;) {
        std::vector<pollfd> fds;
        fds.push_back({STDIN_FILENO, POLLIN, 0});
        for (int i = 0; i < localCount; ++i)
            fds.push_back({IceGetListenConnectionNumber(local[i]), POLLIN, 0});
        if (clientIce)
            fds.push_back({IceConnectionNumber(clientIce), POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0)
            continue;
        if (fds[0].revents) {
            char buffer[256];
            const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
            if (got <= 0)
                break;
            pending.append(buffer, size_t(got));
            for (std::string::size_type end; (end = pending.find('\n')) != std::string::npos;) {
                command(pending.substr(0, end));
                pending.erase(0, end + 1);
            }
        }
        for (int i = 0; i < localCount; ++i) {
            if (!(fds[1 + i].revents & POLLIN) || clientIce)
                continue;
            IceAcceptStatus status;
            IceConn conn = IceAcceptConnection(local[i], &status);
            if (!conn)
                continue;
            if (!fromThisUser(conn)) {
                IceCloseConnection(conn);
                continue;
            }
            // The connection's own setup, then the session protocol's, before any command.
            IceConnectStatus state;
            while ((state = IceConnectionStatus(conn)) == IceConnectPending) {
                if (IceProcessMessages(conn, nullptr, nullptr) == IceProcessMessagesIOError)
                    break;
            }
            if (state == IceConnectAccepted)
                clientIce = conn;
            else
                IceCloseConnection(conn);
        }
        if (clientIce && fds.size() > size_t(1 + localCount) && fds.back().revents) {
            IceConn conn = clientIce;
            if (IceProcessMessages(conn, nullptr, nullptr) == IceProcessMessagesIOError) {
                if (client) {
                    SmsCleanUp(client);
                    client = nullptr;
                }
                IceCloseConnection(conn);
                clientIce = nullptr;
                say("closed");
            }
        }
    }
    IceFreeListenObjs(localCount, local);
    return 0;
}
