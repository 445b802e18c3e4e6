#include "pictures.h"

#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Pictures decoded ahead of need. Each is handed out once; what is never asked for is
// dropped with the rest at exit.
class Prefetched
{
public:
    ~Prefetched()
    {
        if (m_worker.joinable())
            m_worker.join();
    }

    void start(std::vector<std::string> paths)
    {
        {
            const std::lock_guard lock(m_mutex);
            for (const std::string &path : paths)
                m_pending.emplace(path, QImage());
        }
        m_worker = std::thread([this, paths = std::move(paths)] {
            for (const std::string &path : paths) {
                QImage image(QString::fromStdString(path));
                const std::lock_guard lock(m_mutex);
                m_pending[path] = std::move(image);
                m_decoded.push_back(path);
                m_ready.notify_all();
            }
        });
    }

    // The decoded picture, once the worker has it; false if it was never asked for.
    bool take(const std::string &path, QImage *image)
    {
        std::unique_lock lock(m_mutex);
        const auto it = m_pending.find(path);
        if (it == m_pending.end())
            return false;
        m_ready.wait(lock, [&] { return std::find(m_decoded.begin(), m_decoded.end(), path) != m_decoded.end(); });
        *image = std::move(it->second);
        m_pending.erase(it);
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::map<std::string, QImage> m_pending;
    std::vector<std::string> m_decoded;
    std::thread m_worker;
};

Prefetched &prefetched()
{
    static Prefetched instance;
    return instance;
}

// Qt's naming of the version for screens of twice the pixel density: skin.jpg -> skin@2x.jpg.
QString doubleSizeName(const QString &path)
{
    const qsizetype dot = path.lastIndexOf('.');
    return path.left(dot) + QLatin1String("@2x") + path.mid(dot);
}

} // namespace

QPixmap pictures::load(const char *path)
{
    const QString name = QString::fromLatin1(path);
    // Any screen denser than 1x gets the 2x picture: Qt reduces it where it must, which
    // looks better than enlarging the 1x one.
    if (qGuiApp && qGuiApp->devicePixelRatio() > 1.0) {
        QPixmap pixmap(doubleSizeName(name));
        if (!pixmap.isNull()) {
            pixmap.setDevicePixelRatio(2.0);
            return pixmap;
        }
    }
    QImage image;
    QPixmap pixmap = prefetched().take(path, &image) ? QPixmap::fromImage(std::move(image)) : QPixmap(name);
    if (pixmap.isNull())
        throw std::runtime_error(std::string("cannot decode built-in picture ") + path);
    return pixmap;
}

void pictures::prefetch(std::initializer_list<const char *> paths)
{
    prefetched().start(std::vector<std::string>(paths.begin(), paths.end()));
}
