#pragma once
// Gives the home page what it reads from start-up and the route guard.
namespace brelo {

void installHomeShellHooks();

}  // namespace brelo
