#pragma once

class ContentServer;

// The routes of the content server: the signing exchange at "/10" and, unless
// it only signs (nginx serving the files), the content tree under "/content/"
// and the development dictionary page under "/dict/".
namespace ServerRoutes {
void install(ContentServer &server);
}
