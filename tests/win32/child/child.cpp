// A child program for the process and mutex tests. It reads commands from its standard input,
// one a line, and answers on its standard output:
//   echo TEXT   prints TEXT          err TEXT   prints TEXT to standard error
//   hold NAME   holds the named mutex and says "held", "also held" (another holder had it)
//               or "failed"
//   big N       prints N bytes of 'x' and a line end
//   paste       prints the clipboard's text ("(none)" without one)
//   copy TEXT   puts TEXT on the clipboard and says "copied" or "failed"
//   exit N      ends with exit code N
//   linger      says "lingering" and, once its input has ended, waits to be killed
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "platform/clipboard.h"
#include "platform/named_mutex.h"

int main() {
    std::unique_ptr<platform::NamedMutex> held;
    std::string line;
    bool linger = false;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string command = line.substr(0, line.find(' '));
        std::string argument = line.size() > command.size() ? line.substr(command.size() + 1) : "";
        if (command == "echo") {
            std::cout << argument << std::endl;
        } else if (command == "err") {
            std::cerr << argument << std::endl;
        } else if (command == "hold") {
            bool existed = false;
            held = platform::NamedMutex::Create(argument, existed);
            std::cout << (!held ? "failed" : existed ? "also held" : "held") << std::endl;
        } else if (command == "paste") {
            std::cout << platform::GetClipboardText().value_or("(none)") << std::endl;
        } else if (command == "copy") {
            std::cout << (platform::SetClipboardText(argument) ? "copied" : "failed") << std::endl;
        } else if (command == "big") {
            std::cout << std::string(std::stoul(argument), 'x') << std::endl;
        } else if (command == "exit") {
            return std::stoi(argument);
        } else if (command == "linger") {
            linger = true;
            std::cout << "lingering" << std::endl;
        }
    }
    while (linger) std::this_thread::sleep_for(std::chrono::seconds(1));
    return 0;
}
