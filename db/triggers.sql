-- The received quantity of each purchase-order line follows the receiving
-- reports stored against its order: every stock row of an "IR" whose origin is
-- an "OC" counts for the order lines of the same article and unit, filled in
-- line order (the last line takes any excess). Annulled rows do not count.
-- Kept in the database so that every writer of stock rows is covered.

CREATE INDEX IF NOT EXISTS IX_C_MV_CPTEINSUMOS_ARTICULO ON C_MV_CPTEINSUMOS (IDCOMPROBANTE, IDARTICULO, IDUNIDAD);

CREATE INDEX IF NOT EXISTS IX_V_MV_STOCK_ORIGEN_ARTICULO ON V_MV_STOCK (IdComprobante_Origen, IdArticulo, IdUnidad);

CREATE TRIGGER IF NOT EXISTS TR_V_MV_STOCK_RECEPCIONADO_ALTA AFTER INSERT ON V_MV_STOCK
WHEN rtrim(NEW.TC) = 'IR' AND rtrim(NEW.Tc_Origen) = 'OC'
BEGIN
    UPDATE C_MV_CPTEINSUMOS
       SET RECEPCIONADO = (
           WITH t(total) AS (
               SELECT IFNULL(SUM(s.Cantidad), 0) FROM V_MV_STOCK s
                WHERE rtrim(s.TC) = 'IR' AND rtrim(s.Tc_Origen) = 'OC'
                  AND s.IdComprobante_Origen = C_MV_CPTEINSUMOS.IDCOMPROBANTE
                  AND s.IdArticulo = C_MV_CPTEINSUMOS.IDARTICULO
                  AND s.IdUnidad = C_MV_CPTEINSUMOS.IDUNIDAD
                  AND IFNULL(s.Anulado, 0) = 0),
           p(previo) AS (
               SELECT IFNULL(SUM(IFNULL(o.CANTIDAD, 0)), 0) FROM C_MV_CPTEINSUMOS o
                WHERE o.TC = C_MV_CPTEINSUMOS.TC AND o.IDCOMPROBANTE = C_MV_CPTEINSUMOS.IDCOMPROBANTE
                  AND o.IDARTICULO = C_MV_CPTEINSUMOS.IDARTICULO AND o.IDUNIDAD = C_MV_CPTEINSUMOS.IDUNIDAD
                  AND o.ID < C_MV_CPTEINSUMOS.ID)
           SELECT CASE
               WHEN EXISTS (SELECT 1 FROM C_MV_CPTEINSUMOS n
                             WHERE n.TC = C_MV_CPTEINSUMOS.TC AND n.IDCOMPROBANTE = C_MV_CPTEINSUMOS.IDCOMPROBANTE
                               AND n.IDARTICULO = C_MV_CPTEINSUMOS.IDARTICULO AND n.IDUNIDAD = C_MV_CPTEINSUMOS.IDUNIDAD
                               AND n.ID > C_MV_CPTEINSUMOS.ID)
                   THEN MIN(MAX(t.total - p.previo, 0), IFNULL(C_MV_CPTEINSUMOS.CANTIDAD, 0))
               ELSE MAX(t.total - p.previo, 0)
           END FROM t, p)
     WHERE TC = 'OC' AND IDCOMPROBANTE = NEW.IdComprobante_Origen
       AND IDARTICULO = NEW.IdArticulo AND IDUNIDAD = NEW.IdUnidad;
END;

CREATE TRIGGER IF NOT EXISTS TR_V_MV_STOCK_RECEPCIONADO_BAJA AFTER DELETE ON V_MV_STOCK
WHEN rtrim(OLD.TC) = 'IR' AND rtrim(OLD.Tc_Origen) = 'OC'
BEGIN
    UPDATE C_MV_CPTEINSUMOS
       SET RECEPCIONADO = (
           WITH t(total) AS (
               SELECT IFNULL(SUM(s.Cantidad), 0) FROM V_MV_STOCK s
                WHERE rtrim(s.TC) = 'IR' AND rtrim(s.Tc_Origen) = 'OC'
                  AND s.IdComprobante_Origen = C_MV_CPTEINSUMOS.IDCOMPROBANTE
                  AND s.IdArticulo = C_MV_CPTEINSUMOS.IDARTICULO
                  AND s.IdUnidad = C_MV_CPTEINSUMOS.IDUNIDAD
                  AND IFNULL(s.Anulado, 0) = 0),
           p(previo) AS (
               SELECT IFNULL(SUM(IFNULL(o.CANTIDAD, 0)), 0) FROM C_MV_CPTEINSUMOS o
                WHERE o.TC = C_MV_CPTEINSUMOS.TC AND o.IDCOMPROBANTE = C_MV_CPTEINSUMOS.IDCOMPROBANTE
                  AND o.IDARTICULO = C_MV_CPTEINSUMOS.IDARTICULO AND o.IDUNIDAD = C_MV_CPTEINSUMOS.IDUNIDAD
                  AND o.ID < C_MV_CPTEINSUMOS.ID)
           SELECT CASE
               WHEN EXISTS (SELECT 1 FROM C_MV_CPTEINSUMOS n
                             WHERE n.TC = C_MV_CPTEINSUMOS.TC AND n.IDCOMPROBANTE = C_MV_CPTEINSUMOS.IDCOMPROBANTE
                               AND n.IDARTICULO = C_MV_CPTEINSUMOS.IDARTICULO AND n.IDUNIDAD = C_MV_CPTEINSUMOS.IDUNIDAD
                               AND n.ID > C_MV_CPTEINSUMOS.ID)
                   THEN MIN(MAX(t.total - p.previo, 0), IFNULL(C_MV_CPTEINSUMOS.CANTIDAD, 0))
               ELSE MAX(t.total - p.previo, 0)
           END FROM t, p)
     WHERE TC = 'OC' AND IDCOMPROBANTE = OLD.IdComprobante_Origen
       AND IDARTICULO = OLD.IdArticulo AND IDUNIDAD = OLD.IdUnidad;
END;

CREATE TRIGGER IF NOT EXISTS TR_V_MV_STOCK_RECEPCIONADO_CAMBIO
AFTER UPDATE OF TC, Tc_Origen, IdComprobante_Origen, IdArticulo, IdUnidad, Cantidad, Anulado ON V_MV_STOCK
WHEN (rtrim(OLD.TC) = 'IR' AND rtrim(OLD.Tc_Origen) = 'OC') OR (rtrim(NEW.TC) = 'IR' AND rtrim(NEW.Tc_Origen) = 'OC')
BEGIN
    UPDATE C_MV_CPTEINSUMOS
       SET RECEPCIONADO = (
           WITH t(total) AS (
               SELECT IFNULL(SUM(s.Cantidad), 0) FROM V_MV_STOCK s
                WHERE rtrim(s.TC) = 'IR' AND rtrim(s.Tc_Origen) = 'OC'
                  AND s.IdComprobante_Origen = C_MV_CPTEINSUMOS.IDCOMPROBANTE
                  AND s.IdArticulo = C_MV_CPTEINSUMOS.IDARTICULO
                  AND s.IdUnidad = C_MV_CPTEINSUMOS.IDUNIDAD
                  AND IFNULL(s.Anulado, 0) = 0),
           p(previo) AS (
               SELECT IFNULL(SUM(IFNULL(o.CANTIDAD, 0)), 0) FROM C_MV_CPTEINSUMOS o
                WHERE o.TC = C_MV_CPTEINSUMOS.TC AND o.IDCOMPROBANTE = C_MV_CPTEINSUMOS.IDCOMPROBANTE
                  AND o.IDARTICULO = C_MV_CPTEINSUMOS.IDARTICULO AND o.IDUNIDAD = C_MV_CPTEINSUMOS.IDUNIDAD
                  AND o.ID < C_MV_CPTEINSUMOS.ID)
           SELECT CASE
               WHEN EXISTS (SELECT 1 FROM C_MV_CPTEINSUMOS n
                             WHERE n.TC = C_MV_CPTEINSUMOS.TC AND n.IDCOMPROBANTE = C_MV_CPTEINSUMOS.IDCOMPROBANTE
                               AND n.IDARTICULO = C_MV_CPTEINSUMOS.IDARTICULO AND n.IDUNIDAD = C_MV_CPTEINSUMOS.IDUNIDAD
                               AND n.ID > C_MV_CPTEINSUMOS.ID)
                   THEN MIN(MAX(t.total - p.previo, 0), IFNULL(C_MV_CPTEINSUMOS.CANTIDAD, 0))
               ELSE MAX(t.total - p.previo, 0)
           END FROM t, p)
     WHERE TC = 'OC' AND IDCOMPROBANTE = OLD.IdComprobante_Origen
       AND IDARTICULO = OLD.IdArticulo AND IDUNIDAD = OLD.IdUnidad;
    UPDATE C_MV_CPTEINSUMOS
       SET RECEPCIONADO = (
           WITH t(total) AS (
               SELECT IFNULL(SUM(s.Cantidad), 0) FROM V_MV_STOCK s
                WHERE rtrim(s.TC) = 'IR' AND rtrim(s.Tc_Origen) = 'OC'
                  AND s.IdComprobante_Origen = C_MV_CPTEINSUMOS.IDCOMPROBANTE
                  AND s.IdArticulo = C_MV_CPTEINSUMOS.IDARTICULO
                  AND s.IdUnidad = C_MV_CPTEINSUMOS.IDUNIDAD
                  AND IFNULL(s.Anulado, 0) = 0),
           p(previo) AS (
               SELECT IFNULL(SUM(IFNULL(o.CANTIDAD, 0)), 0) FROM C_MV_CPTEINSUMOS o
                WHERE o.TC = C_MV_CPTEINSUMOS.TC AND o.IDCOMPROBANTE = C_MV_CPTEINSUMOS.IDCOMPROBANTE
                  AND o.IDARTICULO = C_MV_CPTEINSUMOS.IDARTICULO AND o.IDUNIDAD = C_MV_CPTEINSUMOS.IDUNIDAD
                  AND o.ID < C_MV_CPTEINSUMOS.ID)
           SELECT CASE
               WHEN EXISTS (SELECT 1 FROM C_MV_CPTEINSUMOS n
                             WHERE n.TC = C_MV_CPTEINSUMOS.TC AND n.IDCOMPROBANTE = C_MV_CPTEINSUMOS.IDCOMPROBANTE
                               AND n.IDARTICULO = C_MV_CPTEINSUMOS.IDARTICULO AND n.IDUNIDAD = C_MV_CPTEINSUMOS.IDUNIDAD
                               AND n.ID > C_MV_CPTEINSUMOS.ID)
                   THEN MIN(MAX(t.total - p.previo, 0), IFNULL(C_MV_CPTEINSUMOS.CANTIDAD, 0))
               ELSE MAX(t.total - p.previo, 0)
           END FROM t, p)
     WHERE TC = 'OC' AND IDCOMPROBANTE = NEW.IdComprobante_Origen
       AND IDARTICULO = NEW.IdArticulo AND IDUNIDAD = NEW.IdUnidad;
END;
