#pragma once

class ContentServer;

// The routes every content server has: the signing exchange at "/10" and, with
// builtin links, the content tree under "/content/" (with nginx links nginx
// serves the files).
namespace ServerRoutes {
void install(ContentServer &server);
}
