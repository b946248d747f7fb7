// The yardstick for an ordinary run's instruction count: a C++ program that prints one line.
#include <iostream>

int main() {
  std::cout << "Hello how are you? \n";
}
