#include "ServerRoutes.h"

#include "ContentServer.h"
#include "DictionaryIndex.h"
#include "DictionaryRoute.h"
#include "FileCache.h"
#include "FileRoute.h"
#include "SignRoute.h"

void ServerRoutes::install(ContentServer &server)
{
    const ContentServer *s = &server;
    server.addRoute("/10", QHttpServerRequest::Method::Post,
                    [s](const QHttpServerRequest &req, const QByteArray &rest) {
                        return SignRoute::handle(*s, req, rest);
                    });
    if (!server.config().signOnly) {
        auto cache = std::make_shared<FileCache>(server.config().root);
        server.addRoute(FileRoute::PREFIX, QHttpServerRequest::Method::Get,
                        [s, cache](const QHttpServerRequest &req, const QByteArray &rest) {
                            return FileRoute::handle(*s, *cache, req, rest);
                        });
        // Development only: in production nginx has no route here.
        auto index = std::make_shared<DictionaryIndex>(server.config().root);
        server.addRoute(DictionaryRoute::PREFIX, QHttpServerRequest::Method::Get,
                        [index](const QHttpServerRequest &req, const QByteArray &rest) {
                            return DictionaryRoute::handle(*index, req, rest);
                        });
    }
}
