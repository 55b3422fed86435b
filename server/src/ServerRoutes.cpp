/*
 * Binds URL prefixes to the static handlers: signing by POST, and, unless signOnly is set, content
 * and dictionary by GET. Small lambdas adapt the handlers and carry the objects they need.
 */
#include "ServerRoutes.h"

#include "ContentServer.h"
#include "DictionaryIndex.h"
#include "DictionaryRoute.h"
#include "FileCache.h"
#include "FileRoute.h"
#include "SignRoute.h"

void ServerRoutes::install(ContentServer &server)
{
    // The handlers keep this bare pointer, so the server must outlive its routes.
    const ContentServer *s = &server;
    server.addRoute(
        "/10", HttpRequest::Method::Post,
        [s](const HttpRequest &req, const QByteArray &rest) {
            return SignRoute::handle(*s, req, rest);
        },
        SignRoute::MAX_BODY);
    if (!server.config().signOnly) {
        // Shared ownership: the lambda's copy keeps the cache alive after install() returns, and
        // requests share it.
        auto cache = std::make_shared<FileCache>(server.contentRoot());
        server.addRoute(FileRoute::PREFIX, HttpRequest::Method::Get,
                        [s, cache](const HttpRequest &req, const QByteArray &rest) {
                            return FileRoute::handle(*s, *cache, req, rest);
                        });
        // Development only: in production nginx has no route here.
        auto index = std::make_shared<DictionaryIndex>(server.config().root);
        server.addRoute(DictionaryRoute::PREFIX, HttpRequest::Method::Get,
                        [index](const HttpRequest &req, const QByteArray &rest) {
                            return DictionaryRoute::handle(*index, req, rest);
                        });
    }
}
