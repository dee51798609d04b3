// The BSD socket and resolver calls, which both platforms offer under the same names from
// different headers. native::StartSockets() readies them. Include it after the platform
// headers: the Windows headers define macros that share their names.
#pragma once
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netdb.h>
#include <sys/socket.h>
#endif
