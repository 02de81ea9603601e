#pragma once

// Marks a routine that belongs to the image although no boot calls it, so that the link keeps it.
#define CARRIED [[gnu::used, gnu::retain]]
